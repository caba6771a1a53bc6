# cmake --install of the build into a fresh prefix puts the programs, the desktop entry, the
# icons and the licences where desktops and users look for them, and the installed game runs.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(expected
  bin/blast-batter
  bin/blast-batter-server
  share/applications/blast-batter.desktop
  share/doc/blast-batter/LICENSE
  share/doc/blast-batter/THIRD_PARTY_NOTICES.md)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/blast-batter.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The entry starts the installed program by name and shows the installed icon.
file(READ ${PREFIX}/share/applications/blast-batter.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=blast-batter" "Icon=blast-batter" "Categories=Game;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks '${line}'")
  endif()
endforeach()

# An icon of each size is a PNG of that size (the IHDR width at byte 16, big-endian).
foreach(size 16 256)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/blast-batter.png head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 magic)
  string(SUBSTRING "${head}" 32 8 width)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" want "${want}")
  string(LENGTH "${want}" n)
  while(n LESS 8)
    string(PREPEND want "0")
    math(EXPR n "${n} + 1")
  endwhile()
  if(NOT magic STREQUAL "89504e470d0a1a0a" OR NOT width STREQUAL want)
    message(FATAL_ERROR "icon ${size}: not a ${size} px PNG (${magic} ${width})")
  endif()
endforeach()

foreach(program blast-batter blast-batter-server)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "installed ${program} --version: '${out}' (exit ${rc})")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
