// An object's attitude: three angles, and the matrices that carry vectors into its frame and out of it.
#include "chips/dsp1/commands.h"

#include <cmath>

namespace tavro::dsp1 {
namespace {

// Vectors are rows, and multiply a matrix from the left.
using Row = std::array<double, 3>;
using Matrix = std::array<Row, 3>;

Row operator*(const Row& row, const Matrix& matrix) {
    Row product{};
    for (std::size_t column = 0; column < product.size(); ++column)
        product[column] = row[0] * matrix[0][column] + row[1] * matrix[1][column] + row[2] * matrix[2][column];
    return product;
}

Matrix operator*(const Matrix& left, const Matrix& right) {
    return {left[0] * right, left[1] * right, left[2] * right};
}

enum Axis { xAxis, yAxis, zAxis };

Matrix rotation(Axis axis, i16 angle) {
    const int first = (axis + 1) % 3, second = (axis + 2) % 3;
    Matrix matrix{};
    matrix[axis][axis] = 1;
    matrix[first][first] = matrix[second][second] = std::cos(dsp1Angle(angle));
    matrix[first][second] = std::sin(dsp1Angle(angle));
    matrix[second][first] = -matrix[first][second];
    return matrix;
}

Matrix matrixZYX{};
Matrix matrixYXZ{};

Results transform(const Parameters& in, const Matrix& matrix) {
    const Row out = Row{static_cast<double>(in[0]), static_cast<double>(in[1]), static_cast<double>(in[2])} * matrix;
    return {dsp1ResultWord(out[0]), dsp1ResultWord(out[1]), dsp1ResultWord(out[2])};
}

u16 angleWord(double radians) { return dsp1ResultWord(radians * angleUnitsPerCircle / fullCircle); }

} // namespace

// The first parameter, a scale, is not used.
Results dsp1Op01SetMatrixA(const Parameters& in) {
    const Matrix z = rotation(zAxis, in[1]), x = rotation(xAxis, in[2]), y = rotation(yAxis, in[3]);
    matrixZYX = z * (y * x);
    matrixYXZ = y * (x * z);
    return {};
}

Results dsp1Op0D(const Parameters& in) { return transform(in, matrixYXZ); }
Results dsp1Op03(const Parameters& in) { return transform(in, matrixZYX); }

// Turns an attitude by rates about the object's own up, forward and left axes.
Results dsp1Op14(const Parameters& in) {
    const double z = dsp1Angle(in[0]), x = dsp1Angle(in[1]), y = dsp1Angle(in[2]);
    const double up = dsp1Angle(in[3]), forward = dsp1Angle(in[4]), left = dsp1Angle(in[5]);
    const double sinY = std::sin(y), cosY = std::cos(y);
    return {angleWord(z + (up * cosY - forward * sinY) * (1 / std::cos(x))), angleWord(forward * cosY + up * sinY + x),
            angleWord(y - std::tan(x) * (forward * sinY + up * cosY) + left)};
}

void forgetMatrices() { matrixZYX = matrixYXZ = {}; }

} // namespace tavro::dsp1
