# Checks what the sources of one library include against the layers of the
# application, and fails naming every offending line:
# - a library without a user interface (the core, the simulated platform, the
#   engine) names a header of a Qt module other than Qt Core and Qt Network
#   (the module-qualified form `<QtGui/QColor>`, which the Qt include root would
#   resolve; its include path already refuses `<QWidget>`), or a project
#   header of the interface: a `view/` folder, the shared widgets, controls,
#   navigation, theme (with its table), glyphs, translation and utilities, or
#   the composition (the headers at the top of app/);
# - a source of a layer below the pages (protocol, link and USB access, device
#   tables, generated tables, engine, the firmware records and files, shared
#   components) names a page's header or the composition. The simulated platform stands beside the pages: it may
#   use a page's backend (the device side of a file format it must check as the
#   platform does), never its view;
# - a device table (app/dataBase/) names a project header other than the
#   tables': they are the floor every layer stands on;
# - the widget kit (the shared widgets, controls, navigation, theme, glyphs,
#   translation and utilities) names a header of the link, its dispatch or
#   its USB access: what the kit shows of the link is handed to it from above.
# A project header is read in either spelling, "app/…" or <app/…> (and the
# same for sim/ and runner/); other angle-bracket names are the system's.
#
# With PAGE_CYCLES, it also refuses pages that include each other, directly or
# through other pages, and names each cycle with the include lines that make
# it. A page is a folder of app/pages/, its backend, view and whatever else
# it holds; app/pages/top_bar/ only groups the platform's tool pages, each of
# which (app/pages/top_bar/update/, …) is a page of its own. A page may use
# another one way (home uses the audio model); what two pages both need goes
# below them.
#
# Arguments: SOURCES_FILE (one absolute path a line), ROOT (the folder the
# paths are judged from: the project's), INTERFACE (ON for the interface
# library, which may include the interface), PAGE_CYCLES (ON to refuse cycles
# between the pages among the sources), STAMP (touched when all is well).
cmake_minimum_required(VERSION 3.25)

set(interface_headers
    "(^|/)view/"
    "^app/components/(widgets|controls|navigation|theme|glyphs|translation|utilities)/"
    "^app/[^/]+\\.h$")
set(below_pages "^app/(protocol|driver|brimlet|dataBase|generated|engine|firmware|components)/")
set(above_lower_layers "^app/pages/" "^app/[^/]+\\.h$")
set(device_tables "^app/dataBase/")
set(kit "^app/components/(widgets|controls|navigation|theme|glyphs|translation|utilities)/")
set(link "^app/(driver|dispatch|brimlet)/")

# The page a project path belongs to, or empty outside the pages.
function(zelvo_page_of path out)
    if(path MATCHES "^(app/pages/top_bar/[^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(path MATCHES "^(app/pages/[^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

file(STRINGS "${SOURCES_FILE}" sources)
set(found "")
set(pages "")
foreach(source ${sources})
    file(RELATIVE_PATH path "${ROOT}" "${source}")
    set(forbidden "")
    if(NOT INTERFACE)
        list(APPEND forbidden ${interface_headers})
    endif()
    if(path MATCHES "${below_pages}")
        list(APPEND forbidden ${above_lower_layers})
    endif()
    zelvo_page_of("${path}" page)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        if(NOT INTERFACE AND line MATCHES "[<\"]Qt[A-Za-z]+/" AND NOT line MATCHES "[<\"]Qt(Core|Network)/")
            string(APPEND found "\n  ${path}: ${line} (a Qt module other than Core and Network)")
            continue()
        endif()
        if(line MATCHES "\"([^\"]+)\"")
            set(header "${CMAKE_MATCH_1}")
        elseif(line MATCHES "<((app|sim|runner)/[^>]+)>")
            set(header "${CMAKE_MATCH_1}")
        else()
            continue()
        endif()
        foreach(pattern ${forbidden})
            if(header MATCHES "${pattern}")
                string(APPEND found "\n  ${path}: ${line} (a header of a higher layer)")
                break()
            endif()
        endforeach()
        if(path MATCHES "${device_tables}" AND header MATCHES "^(app|sim|runner)/"
           AND NOT header MATCHES "${device_tables}")
            string(APPEND found "\n  ${path}: ${line} (the device tables stand on no other header)")
        endif()
        if(path MATCHES "${kit}" AND header MATCHES "${link}")
            string(APPEND found "\n  ${path}: ${line} (the link, which the kit is handed from above)")
        endif()
        if(PAGE_CYCLES AND page)
            zelvo_page_of("${header}" used)
            if(used AND NOT used STREQUAL page)
                list(APPEND pages "${page}" "${used}")
                list(APPEND uses_${page} "${used}")
                string(APPEND lines_${page}+${used} "\n    ${path}: ${line}")
            endif()
        endif()
    endforeach()
endforeach()

# Every elementary cycle once, from its first page in name order: the walk
# from `first` goes only through pages named after it.
function(zelvo_walk_cycles first walked)
    list(GET walked -1 at)
    list(REMOVE_DUPLICATES uses_${at})
    foreach(next ${uses_${at}})
        if(next STREQUAL first)
            set(names "")
            set(evidence "")
            set(from "")
            foreach(to ${walked} ${first})
                if(from)
                    string(APPEND names " -> ")
                    string(APPEND evidence "${lines_${from}+${to}}")
                endif()
                string(APPEND names "${to}")
                set(from "${to}")
            endforeach()
            set_property(GLOBAL APPEND_STRING PROPERTY zelvo_page_cycles "\n  ${names}${evidence}")
        elseif(next STRGREATER first AND NOT next IN_LIST walked)
            zelvo_walk_cycles("${first}" "${walked};${next}")
        endif()
    endforeach()
endfunction()

list(REMOVE_DUPLICATES pages)
list(SORT pages)
foreach(first ${pages})
    zelvo_walk_cycles("${first}" "${first}")
endforeach()
get_property(cycles GLOBAL PROPERTY zelvo_page_cycles)

set(report "")
if(found)
    string(APPEND report "A source includes a header its layer may not use:${found}\n")
endif()
if(cycles)
    string(APPEND report "Pages include each other (what both need belongs below them):${cycles}\n")
endif()
if(report)
    message(FATAL_ERROR "${report}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
