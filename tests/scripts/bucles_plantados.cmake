# The include check passes on a tree whose includes run one way and fails on each kind of
# planted loop: between folders, and between two units of one folder.
function(arbol nombre)
  file(REMOVE_RECURSE ${DIR}/${nombre})
  set(i 1)
  while(i LESS ARGC)
    list(GET ARGV ${i} ruta)
    math(EXPR j "${i} + 1")
    list(GET ARGV ${j} texto)
    file(WRITE ${DIR}/${nombre}/${ruta} "${texto}\n")
    math(EXPR i "${i} + 2")
  endwhile()
endfunction()

function(esperar nombre codigo)
  execute_process(COMMAND ${PYTHON} ${SCRIPT} ${DIR}/${nombre} RESULT_VARIABLE r
                  ERROR_VARIABLE e)
  if(NOT r EQUAL codigo)
    message(FATAL_ERROR "${nombre}: exit ${r}, expected ${codigo}\n${e}")
  endif()
endfunction()

arbol(limpio
  "abajo/A.h" "#pragma once"
  "abajo/A.cpp" "#include \"abajo/A.h\""
  "arriba/B.h" "#include \"abajo/A.h\""
  "arriba/B.cpp" "#include \"arriba/B.h\"")
esperar(limpio 0)

arbol(carpetas
  "abajo/A.h" "#pragma once"
  "abajo/A.cpp" "#include \"abajo/A.h\"\n#include \"arriba/C.h\""
  "arriba/B.h" "#include \"abajo/A.h\""
  "arriba/C.h" "#pragma once")
esperar(carpetas 1)

arbol(unidades
  "uno/A.h" "#pragma once"
  "uno/A.cpp" "#include \"uno/A.h\"\n#include \"uno/B.h\""
  "uno/B.h" "#pragma once"
  "uno/B.cpp" "#include \"uno/B.h\"\n#include \"uno/A.h\"")
esperar(unidades 1)
