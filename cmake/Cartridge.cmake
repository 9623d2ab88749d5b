find_program(CA65 ca65 REQUIRED)
find_program(LD65 ld65 REQUIRED)

set(cartridgeCommon ${PROJECT_SOURCE_DIR}/examples/common)

# add_cartridge(<image> <source> [DEPENDS <generated file>...])
#
# Assembles <source> into the ROM image <image>. The memory layout is the .cfg file beside the source if
# there is one, else 32 KB of LoROM. Includes are found beside the source and in examples/.
function(add_cartridge image source)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" DEPENDS)
    cmake_path(REPLACE_EXTENSION source .cfg OUTPUT_VARIABLE layout)
    if(NOT EXISTS ${layout})
        set(layout ${cartridgeCommon}/lorom.cfg)
    endif()
    cmake_path(GET image PARENT_PATH folder)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(
        OUTPUT ${image}
        COMMAND ${CA65} --cpu 65816 -I ${cartridgeCommon} -I ${PROJECT_SOURCE_DIR}/examples
                --bin-include-dir ${CMAKE_CURRENT_BINARY_DIR} --create-dep ${image}.d -o ${image}.o ${source}
        COMMAND sed -i -e "1!d" -e "s/\\.o:/:/" ${image}.d
        COMMAND ${LD65} -C ${layout} -o ${image} ${image}.o
        DEPENDS ${source} ${layout} ${arg_DEPENDS}
        DEPFILE ${image}.d
        VERBATIM)
endfunction()

# add_cartridge_folder(<target> <source folder> <image folder>)
#
# One image for each .s file below <source folder>.
function(add_cartridge_folder target sourceFolder imageFolder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${sourceFolder} ${sourceFolder}/*.s)
    set(images)
    foreach(source IN LISTS sources)
        cmake_path(REPLACE_EXTENSION source .smc OUTPUT_VARIABLE image)
        add_cartridge(${imageFolder}/${image} ${sourceFolder}/${source})
        list(APPEND images ${imageFolder}/${image})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${images})
endfunction()
