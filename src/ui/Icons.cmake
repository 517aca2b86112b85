# The icons the program carries inside its executable: the Tango set, public domain, from
# Debian's tango-icon-theme (scripts/setup.sh installs it). One picture per size the windows use.
# The names here are the ones src/ui/Icons.cpp asks for.
set(NIVORA_ICONS
  actions/list-add apps/accessories-text-editor actions/edit-delete mimetypes/x-office-address-book
  apps/accessories-calculator status/dialog-warning mimetypes/x-office-presentation categories/preferences-system
  apps/help-browser actions/system-log-out actions/system-search mimetypes/x-office-spreadsheet
  actions/document-print actions/edit-find actions/edit-select-all actions/go-home actions/appointment-new
  mimetypes/x-office-calendar emblems/emblem-important emblems/emblem-favorite actions/process-stop
  actions/document-save actions/edit-undo actions/go-first actions/go-previous actions/go-next actions/go-last
  actions/document-properties actions/document-save-as status/software-update-urgent status/dialog-information)

find_path(TANGO_ICONS index.theme PATHS /usr/share/icons/Tango NO_DEFAULT_PATH)
if(NOT TANGO_ICONS)
  message(FATAL_ERROR "Tango simge seti bulunamadı (/usr/share/icons/Tango): tango-icon-theme paketini kurun "
                      "(scripts/setup.sh deps).")
endif()

set(nivora_icon_files)
foreach(size 16 22 32)
  foreach(icon ${NIVORA_ICONS})
    get_filename_component(name ${icon} NAME)
    # Several of the set's files are links to others: the program carries the picture itself.
    file(REAL_PATH ${TANGO_ICONS}/${size}x${size}/${icon}.png picture)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${name}.png)
    configure_file(${picture} ${copy} COPYONLY)
    list(APPEND nivora_icon_files ${copy})
  endforeach()
endforeach()
qt_add_resources(nivora_ui nivora_icons PREFIX /icons BASE ${CMAKE_CURRENT_BINARY_DIR}/icons FILES ${nivora_icon_files})
