# Shared by the checks' tests. tree_case(<name> <message it must fail with, "" to pass>
# <files>...) adds a made-up tree; judge_case(<case number> <tree's src folder>) runs the check
# on one and appends what went wrong to `failures`; report_cases(<check>) fails with them all,
# or says how many trees were judged.
set(count 0)
macro(tree_case name expect)
  math(EXPR count "${count} + 1")
  set(name_${count} "${name}")
  set(expect_${count} "${expect}")
  set(files_${count} ${ARGN})
endmacro()

macro(judge_case i src)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DSRC=${src}" -P "${CHECK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  # The message is wrapped at the terminal's width; compare it as one line.
  string(REGEX REPLACE "[ \t\r\n]+" " " said_flat "${said}")
  if(expect_${i} STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "\"${name_${i}}\" should pass, but the check said:\n${said}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "\"${name_${i}}\" should fail with \"${expect_${i}}\", but passed")
  else()
    string(FIND "${said_flat}" "${expect_${i}}" at)
    if(at EQUAL -1)
      list(APPEND failures
        "\"${name_${i}}\" should fail with \"${expect_${i}}\", but the check said:\n${said}")
    endif()
  endif()
endmacro()

macro(report_cases check)
  if(failures)
    string(REPLACE ";" "\n" listed "${failures}")
    message(FATAL_ERROR "${listed}")
  endif()
  message(STATUS "the ${check}: ${count} trees judged as expected")
endmacro()
