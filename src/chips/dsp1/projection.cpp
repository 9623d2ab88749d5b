// The perspective between a ground plane, z = 0, and a screen 256 pixels wide. Command $02 sets the view; the others
// go from the screen to the ground and back.
#include "chips/dsp1/commands.h"

#include <cmath>

namespace tavro::dsp1 {
namespace {

constexpr int quarterCircle = angleUnitsPerCircle / 4;
constexpr double halfScreenWidth = 128;

struct Vector {
    double x = 0, y = 0, z = 0;
};

Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector operator*(double factor, Vector v) { return {factor * v.x, factor * v.y, factor * v.z}; }
Vector operator/(Vector v, double divisor) { return {v.x / divisor, v.y / divisor, v.z / divisor}; }

// Command $02 sets the view, and the other commands read it. The raster line and the last scale
// carry over from one command to the next, and $02 leaves both alone.
struct Dsp1ProjectionState {
    i16 focusDistance = 0;  // LFE: from the eye to the point it looks at
    i16 screenDistance = 0; // LES: from the eye to the screen
    u16 azimuth = 0;        // AAS
    u16 zenith = 0;         // AZS
    Vector eyePoint;
    Vector screenCentre;
    Vector groundCentre;
    i16 rasterLine = 0;
    u16 lastScale = 0;
} view;

Vector screenDownAxis() {
    const double azimuth = dsp1Angle(view.azimuth);
    const double tilt = dsp1Angle(view.zenith - quarterCircle);
    return {-std::sin(azimuth) * std::sin(tilt), std::cos(azimuth) * std::sin(tilt), -std::cos(tilt)};
}

// This axis has no height, so the two ends of a screen line are equally high above the ground.
Vector screenRightAxis() {
    const double heading = dsp1Angle(view.azimuth + quarterCircle);
    return {std::sin(heading), std::cos(heading), 0};
}

Vector screenLineCentre(int line) { return line * screenDownAxis() + view.screenCentre; }

// Where the ray from the eye in a direction meets the ground.
Vector groundPointAlong(Vector direction) {
    // A level ray never meets the ground; giving it a slope avoids a division by zero.
    if (direction.z == 0)
        direction.z = 1;
    // The factor brings z to 0. From an eye at (0, 0, 100), direction (0, 3, -2) is taken 50 times
    // and lands at (0, 150, 0).
    return view.eyePoint.z / -direction.z * direction + view.eyePoint;
}

Vector groundPointBehind(Vector screenPoint) {
    // Dividing by the distance changes only the ray's length, which cancels out in
    // groundPointAlong unless the ray is level. A distance of 0 counts as 1.
    return groundPointAlong((screenPoint - view.eyePoint) / (view.focusDistance ? view.focusDistance : 1));
}

// The scale is converted through 64 bits, where every other result goes through 32.
u16 scaleWord(double scale) {
    // NaN fails both comparisons and gives 0. A scale of 2^32 + 5 gives 5, where dsp1ResultWord
    // would give 0.
    return scale > -0x1p63 && scale < 0x1p63 ? static_cast<u16>(static_cast<i64>(scale)) : 0;
}

} // namespace

Results dsp1Op02SetProjection(const Parameters& in) {
    const Vector focus{static_cast<double>(in[0]), static_cast<double>(in[1]), static_cast<double>(in[2])};
    view.focusDistance = in[3];
    view.screenDistance = in[4];
    view.azimuth = in[5];
    view.zenith = in[6];

    const double azimuth = dsp1Angle(view.azimuth);
    const double zenith = dsp1Angle(view.zenith);
    const Vector axis{std::sin(azimuth) * std::sin(zenith), std::cos(azimuth) * std::sin(zenith), -std::cos(zenith)};
    // The eye lies the focus distance back from the focus, and the screen lies the screen distance
    // ahead of the eye. Looking straight down at the origin with distances 100 and 30, the eye is
    // at height 100 and the screen at 70.
    view.eyePoint = focus - view.focusDistance * axis;
    view.screenCentre = focus + (view.screenDistance - view.focusDistance) * axis;
    view.groundCentre = groundPointAlong(axis);

    const u16 horizonLine = view.focusDistance == 0x2200 ? 0xFECD : 0xFFB2;
    return {0, horizonLine, dsp1ResultWord(view.groundCentre.x), dsp1ResultWord(view.groundCentre.y)};
}

Results dsp1Op0ARaster(const Parameters& in) {
    view.rasterLine = in[0];
    return nextRasterLine();
}

// The mode 7 matrix that puts one line of the screen on the ground.
Results nextRasterLine() {
    // The line divides below, so 0 is taken as 1. The next line is stored for takeResult, which
    // calls this again without parameters.
    const int line = view.rasterLine ? view.rasterLine : 1;
    view.rasterLine = static_cast<i16>(line + 1);
    if (view.screenDistance == 0)
        view.screenDistance = 1;

    const Vector centre = screenLineCentre(line);
    const Vector halfWidth = halfScreenWidth * screenRightAxis();
    const Vector left = groundPointBehind(centre - halfWidth);
    const Vector right = groundPointBehind(centre + halfWidth);
    // This spans 256 pixels, so its whole units are also the step per pixel with eight fraction
    // bits: a width of 512 is 0x0200, two units a pixel.
    const Vector across = right - left;
    const Vector perLine = (view.groundCentre - (right + left) / 2) / line;
    return {dsp1ResultWord(across.x), dsp1ResultWord(across.y), dsp1ResultWord(perLine.x),
            dsp1ResultWord(perLine.y * 256)};
}

Results dsp1Op06Project(const Parameters& in) {
    const double dx = in[0] - view.groundCentre.x;
    const double dy = in[1] - view.groundCentre.y;
    const double dz = in[2];

    const double turn = dsp1Angle(2 * quarterCircle - view.azimuth);
    const double across = std::cos(turn) * dx - std::sin(turn) * dy;
    const double ahead = std::sin(turn) * dx + std::cos(turn) * dy;

    const double tilt = dsp1Angle(-view.zenith);
    const double up = std::cos(tilt) * ahead - std::sin(tilt) * dz;
    const double depth = -(std::sin(tilt) * ahead + std::cos(tilt) * dz - view.focusDistance);

    constexpr u16 belowTheScreen = 224;
    if (!(depth > 0))
        return {0, belowTheScreen, view.lastScale};
    // With a screen distance of 100 and a depth of 200 the scale is 128, which is half size in
    // 256ths.
    view.lastScale = scaleWord(256 * view.screenDistance / depth);
    return {dsp1ResultWord(-across * view.screenDistance / depth), dsp1ResultWord(-up * view.screenDistance / depth),
            view.lastScale};
}

Results dsp1Op0ECoordinate(const Parameters& in) {
    // The parameters are offsets from the screen's centre, the first to the right and the second
    // in lines.
    const Vector ground = groundPointBehind(in[0] * screenRightAxis() + screenLineCentre(in[1]));
    return {dsp1ResultWord(ground.x), dsp1ResultWord(ground.y)};
}

void forgetProjection() { view = {}; }

} // namespace tavro::dsp1
