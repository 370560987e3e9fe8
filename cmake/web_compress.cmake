# Lays beside each file of PAGE that compresses its brotli (NAME.br) and gzip (NAME.gz) twins,
# which the server sends to browsers that take them; kept only where they save something.
# Included by web_page.cmake, or run alone: cmake -DPAGE=... -DBROTLI=... -DGZIP=... -P this file.
file(GLOB laid RELATIVE "${PAGE}" "${PAGE}/*")
foreach(name IN LISTS laid)
  if(NOT name MATCHES "\\.(html|js|wasm|data|webmanifest|json|svg)$")
    continue()
  endif()
  file(SIZE "${PAGE}/${name}" size)
  execute_process(COMMAND "${BROTLI}" --best --force --output=${PAGE}/${name}.br "${PAGE}/${name}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "brotli failed on ${name}")
  endif()
  execute_process(COMMAND "${GZIP}" --best --no-name --keep --force "${PAGE}/${name}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${name}")
  endif()
  foreach(twin br gz)
    file(SIZE "${PAGE}/${name}.${twin}" packed)
    math(EXPR worth "${packed} * 100 / ${size}")
    if(worth GREATER 95)
      file(REMOVE "${PAGE}/${name}.${twin}")
    endif()
  endforeach()
endforeach()
