# Shared by the shell tests: expect DESCRIPTION COMMAND... runs the command, prints "ok" or
# "FAIL" and the command's output, and sets failed=1 on a failure. The caller sets work (a
# scratch folder) and failed=0, and exits with the failure at the end.
expect() {
  local description=$1
  shift
  if "$@" >"$work/out.log" 2>&1; then echo "ok   $description"
  else echo "FAIL $description"; cat "$work/out.log"; failed=1; fi
}
