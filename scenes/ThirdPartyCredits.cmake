# Writes the credits' list of the libraries and fonts the game uses, from the one list there is:
# the table of THIRD_PARTY_NOTICES.md (Component | Used by | What for | Licence | Debian package).
# Only the rows whose "Used by" names `game` go into the credits.
#
#   cmake -DNOTICES=THIRD_PARTY_NOTICES.md -DOUT=ThirdPartyCredits.h -P ThirdPartyCredits.cmake
#
# A table that is not as the notices describe it stops the build with the line at fault, so the
# credits cannot quietly lose a row.
if(NOT NOTICES OR NOT OUT)
  message(FATAL_ERROR "ThirdPartyCredits.cmake needs -DNOTICES=<notices file> and -DOUT=<header>")
endif()
if(NOT EXISTS "${NOTICES}")
  message(FATAL_ERROR "${NOTICES}: no such file; the credits are made from it")
endif()

file(READ "${NOTICES}" text)
# Lines as list items: a ';' in the text must not split one.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(expected_header "Component|Used by|What for|Licence|Debian package")
set(line_no 0)
set(in_table OFF)
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  math(EXPR line_no "${line_no} + 1")
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^\\|")
    if(in_table)
      break()  # the table has ended
    endif()
    continue()
  endif()
  if(NOT line MATCHES "\\|$")
    message(FATAL_ERROR "${NOTICES}:${line_no}: a table row must end with '|'")
  endif()
  # The cells between the outer bars.
  string(REGEX REPLACE "^\\|(.*)\\|$" "\\1" inner "${line}")
  string(REPLACE "|" ";" cells "${inner}")
  set(clean "")
  foreach(cell IN LISTS cells)
    string(STRIP "${cell}" cell)
    list(APPEND clean "${cell}")
  endforeach()
  list(LENGTH clean n)
  if(NOT n EQUAL 5)
    message(FATAL_ERROR "${NOTICES}:${line_no}: ${n} cells where the table has 5 "
                        "(Component | Used by | What for | Licence | Debian package)")
  endif()
  if(NOT in_table)
    list(JOIN clean "|" header)
    if(NOT header STREQUAL expected_header)
      message(FATAL_ERROR "${NOTICES}:${line_no}: the table's columns are '${header}', "
                          "not 'Component | Used by | What for | Licence | Debian package'")
    endif()
    set(in_table ON)
    continue()
  endif()
  list(GET clean 0 component)
  if(component MATCHES "^-+$")
    continue()  # the rule under the header
  endif()
  list(GET clean 1 used_by)
  list(GET clean 2 what_for)
  list(GET clean 3 licence)
  list(GET clean 4 package)
  if(component STREQUAL "" OR licence STREQUAL "")
    message(FATAL_ERROR "${NOTICES}:${line_no}: a row needs its component and its licence")
  endif()
  string(REPLACE "," ";" users "${used_by}")
  set(for_game OFF)
  foreach(user IN LISTS users)
    string(STRIP "${user}" user)
    if(user STREQUAL "game")
      set(for_game ON)
    endif()
  endforeach()
  if(NOT for_game)
    continue()
  endif()
  set(literals "")
  foreach(value IN ITEMS "${component}" "${what_for}" "${licence}" "${package}")
    string(REPLACE "<semicolon>" ";" value "${value}")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    # A cell's backquoted code is shown as plain words.
    string(REPLACE "`" "" value "${value}")
    string(APPEND literals "\"${value}\", ")
  endforeach()
  string(REGEX REPLACE ", $" "" literals "${literals}")
  string(APPEND rows "    {${literals}},\n")
  math(EXPR count "${count} + 1")
endforeach()

if(NOT in_table)
  message(FATAL_ERROR "${NOTICES}: no table of components (Component | Used by | What for | Licence | Debian package)")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${NOTICES}: no row is used by the game; the credits would name no library")
endif()

set(header "#pragma once
// Written at build time by scenes/ThirdPartyCredits.cmake from THIRD_PARTY_NOTICES.md: the
// libraries and fonts the game uses, as the credits name them. Change the notices, not this.
namespace scenes::credits {

struct ThirdPartyRow {
    const char* component;
    const char* usedFor;
    const char* licence;
    const char* package;
};

inline constexpr ThirdPartyRow kThirdParty[] = {
${rows}};

} // namespace scenes::credits
")
# Unchanged text keeps the header's time, so nothing recompiles for nothing.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL header)
  file(WRITE "${OUT}" "${header}")
endif()
