# Writes the figures into a C++ source as bytes, so the game carries them (a run needs no path
# to find them, and the browser build packs nothing extra):
#   cmake -DOUT=EmbeddedFigures.cpp -DFILES="a.glb;b.glb" -P Embed.cmake
# Each file is named by its file name without ".glb".
set(body "// Made by platform/assets/Embed.cmake from assets/characters/: do not edit.\n")
string(APPEND body "#include \"platform/assets/EmbeddedFigures.h\"\n\nnamespace platform {\nnamespace {\n")
set(table "")
set(i 0)
foreach(f IN LISTS FILES)
  get_filename_component(name "${f}" NAME_WE)
  file(READ "${f}" hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR bytes "${len} / 2")
  # Sixty-four bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "((0x..,){64})" "\\1\n" hex "${hex}")
  string(APPEND body "const unsigned char kFile${i}[] = {\n${hex}};\n")
  string(APPEND table "    {\"${name}\", \"assets/characters/${name}.glb\", kFile${i}, ${bytes}},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND body "const EmbeddedFigure kFigures[] = {\n${table}};\n}  // namespace\n\n")
string(APPEND body "std::span<const EmbeddedFigure> embeddedFigures() {\n    return kFigures;\n}\n\n}  // namespace platform\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
