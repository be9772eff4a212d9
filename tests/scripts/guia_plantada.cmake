# The guide's check passes on a copy of the built guide and fails on copies with one fault
# planted each: a link to a missing anchor, a link to a missing page, a picture removed, a
# window's section gone, a finding code left unexplained.
# Run with -DPYTHON= -DSCRIPT= -DGUIA= (the built guide) -DTABLA= -DFUENTES= (;-list) -DDIR=.

# A copy of the guide named nombre, with de replaced by a in its index.html (once at least).
function(plantar nombre de a)
  file(REMOVE_RECURSE ${DIR}/${nombre})
  file(COPY ${GUIA}/ DESTINATION ${DIR}/${nombre})
  if(NOT de STREQUAL "")
    file(READ ${DIR}/${nombre}/index.html texto)
    string(FIND "${texto}" "${de}" donde)
    if(donde EQUAL -1)
      message(FATAL_ERROR "${nombre}: la guía no tiene «${de}» para plantar la falla")
    endif()
    string(REPLACE "${de}" "${a}" texto "${texto}")
    file(WRITE ${DIR}/${nombre}/index.html "${texto}")
  endif()
endfunction()

function(esperar nombre codigo mensaje)
  execute_process(COMMAND ${PYTHON} ${SCRIPT} ${DIR}/${nombre} ${TABLA} ${ARGN}
                  RESULT_VARIABLE r ERROR_VARIABLE e)
  if(NOT r EQUAL codigo)
    message(FATAL_ERROR "${nombre}: exit ${r}, expected ${codigo}\n${e}")
  endif()
  if(NOT mensaje STREQUAL "" AND NOT e MATCHES "${mensaje}")
    message(FATAL_ERROR "${nombre}: the check did not say «${mensaje}»:\n${e}")
  endif()
  message(STATUS "${nombre}: exit ${r}\n${e}")
endfunction()

plantar(limpia "" "")
esperar(limpia 0 "" ${FUENTES})

plantar(ancla_rota "href=\"#faltantes\"" "href=\"#faltante\"")
esperar(ancla_rota 1 "no tiene el ancla #faltante" ${FUENTES})

plantar(pagina_rota "href=\"#deshacer\"" "href=\"otra.html#deshacer\"")
esperar(pagina_rota 1 "otra.html#deshacer: no existe el archivo" ${FUENTES})

plantar(imagen_rota "src=\"bajas.png\"" "src=\"baja.png\"")
esperar(imagen_rota 1 "baja.png: no existe el archivo" ${FUENTES})

plantar(sin_imagen "" "")
file(REMOVE ${DIR}/sin_imagen/revision.png)
esperar(sin_imagen 1 "revision.png: no existe el archivo" ${FUENTES})

plantar(fuera "href=\"#acceso\"" "href=\"../../README.md\"")
esperar(fuera 1 "apunta fuera de la guía" ${FUENTES})

plantar(sin_seccion "id=\"cargar-curps\"" "id=\"cargar-curp\"")
esperar(sin_seccion 1 "la ventana FCargarCurp no tiene su sección #cargar-curps" ${FUENTES})

plantar(sin_clave "id=\"hallazgo-longitud\"" "id=\"hallazgo-largo\"")
esperar(sin_clave 1 "no explica la clave LONGITUD" ${FUENTES})

# A code the check gains without a word in the guide.
plantar(clave_nueva "" "")
file(WRITE ${DIR}/clave_nueva/Revision.cpp
  "Agregar(columna, QStringLiteral(\"DUPLICADO\"), QStringLiteral(\"Dos veces.\"))\n")
esperar(clave_nueva 1 "no explica la clave DUPLICADO" ${FUENTES} ${DIR}/clave_nueva/Revision.cpp)
