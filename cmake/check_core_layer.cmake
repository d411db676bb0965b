# Checks what the sources of one library include against the layers of the
# application, and fails naming every offending line:
# - a library without a user interface (the core, the simulated platform, the
#   engine) names a header of a Qt module other than Qt Core and Qt Network
#   (the module-qualified form `<QtGui/QColor>`, which the Qt include root would
#   resolve; its include path already refuses `<QWidget>`), or a project
#   header of the interface: a `view/` folder, the shared widgets, controls,
#   navigation, theme, glyphs, translation and utilities, the theme table, or
#   the composition (the headers at the top of app/);
# - a source of a layer below the pages (protocol, link and USB access, device
#   tables, generated tables, engine, the firmware records and files, shared
#   components) names a page's header or the composition. The simulated platform stands beside the pages: it may
#   use a page's backend (the device side of a file format it must check as the
#   platform does), never its view.
# Arguments: SOURCES_FILE (one absolute path a line), ROOT (the folder the
# paths are judged from: the project's), INTERFACE (ON for the interface
# library, which may include the interface), STAMP (touched when all is well).
set(interface_headers
    "(^|/)view/"
    "^app/components/(widgets|controls|navigation|theme|glyphs|translation|utilities)/"
    "^app/dataBase/theme_definition\\.h$"
    "^app/[^/]+\\.h$")
set(below_pages "^app/(protocol|driver|brimlet|dataBase|generated|engine|firmware|components)/")
set(above_lower_layers "^app/pages/" "^app/[^/]+\\.h$")

file(STRINGS "${SOURCES_FILE}" sources)
set(found "")
foreach(source ${sources})
    file(RELATIVE_PATH path "${ROOT}" "${source}")
    set(forbidden "")
    if(NOT INTERFACE)
        list(APPEND forbidden ${interface_headers})
    endif()
    if(path MATCHES "${below_pages}")
        list(APPEND forbidden ${above_lower_layers})
    endif()
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        if(NOT INTERFACE AND line MATCHES "[<\"]Qt[A-Za-z]+/" AND NOT line MATCHES "[<\"]Qt(Core|Network)/")
            string(APPEND found "\n  ${path}: ${line} (a Qt module other than Core and Network)")
            continue()
        endif()
        if(NOT line MATCHES "\"([^\"]+)\"")
            continue()
        endif()
        set(header "${CMAKE_MATCH_1}")
        foreach(pattern ${forbidden})
            if(header MATCHES "${pattern}")
                string(APPEND found "\n  ${path}: ${line} (a header of a higher layer)")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "A source includes a header its layer may not use:${found}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
