# orvane_desktop_exec(<binary> <out variable>): the binary as a desktop entry's
# Exec value. A path with characters the key reserves is quoted, with the
# escapes the entry's quoting and its string type both ask for; a '%' is doubled.
function(orvane_desktop_exec binary out_exec)
  string(REPLACE "%" "%%" value "${binary}")
  if(value MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\\\\\" value "${value}")
    string(REPLACE "\"" "\\\\\"" value "${value}")
    string(REPLACE "`" "\\\\`" value "${value}")
    string(REPLACE "$" "\\\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  set(${out_exec} "${value}" PARENT_SCOPE)
endfunction()
