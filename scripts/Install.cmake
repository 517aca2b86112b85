# What an installation carries: the program in <prefix>/bin, the default templates in
# <prefix>/share/nivora/Rapor (copied into each user's own program folder at the first start) and
# the engine folder in <prefix>/lib/nivora/firebird (the shared-mode firebird.conf and its links
# to the machine's Firebird). The program finds both from its own place, so an unpacked package
# runs as an installed one does.
install(TARGETS nivora RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Rapor/ DESTINATION share/nivora/Rapor FILES_MATCHING PATTERN "*.fr3")
# Without the link to the engine's headers: nothing runs them, and they come with firebird-dev only.
install(DIRECTORY ${NIVORA_ENGINE}/ DESTINATION lib/nivora/firebird PATTERN include EXCLUDE)
