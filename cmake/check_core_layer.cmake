# Fails when a source of a library without a user interface names a header of
# a Qt module other than Qt Core and Qt Network. The library's include path already refuses `#include <QWidget>`;
# this catches the module-qualified form (`<QtGui/QColor>`), which the Qt
# include root would otherwise resolve.
# Arguments: SOURCES_FILE (one path a line), STAMP.
file(STRINGS "${SOURCES_FILE}" sources)
set(found "")
foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Qt[A-Za-z]+/")
    foreach(line ${lines})
        if(NOT line MATCHES "[<\"]Qt(Core|Network)/")
            string(APPEND found "\n  ${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "A Qt-Core-only library includes a header of another Qt module:${found}")
endif()
file(TOUCH "${STAMP}")
