# cmake -DPROGRAM=<vfxhost> -DVERSION=<x.y.z> -DOUTPUT=<vfxhost.1> -P man_page.cmake
# Writes vfxhost's manual page from its own --help text: the name line, the help as it is,
# and where the rest of the documentation lies.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
# roff: backslashes printed as such, no line taken for a request, minus signs as minus signs.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUTPUT}
  ".TH VFXHOST 1 \"\" \"vfxhost ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n"
  "vfxhost \\- renders the Cuboids and Marbles transitions from the command line\n"
  ".SH DESCRIPTION\n"
  ".nf\n${help}.fi\n"
  ".SH SEE ALSO\n"
  "melt(1), kdenlive(1); /usr/share/doc/morvak\\-effects/\n")
