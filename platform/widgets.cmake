# Widgets and desktop services the windows rely on: spin edit, paint box, radio group, two-part
# hints, the configuration file's place, opening a web address, the hourglass, Qt's French texts,
# grey pictures for disabled buttons, split tool buttons that screen readers can press.
target_sources(lumetra_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SpinEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/SpinEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/PaintBox.cpp ${CMAKE_CURRENT_LIST_DIR}/PaintBox.h
  ${CMAKE_CURRENT_LIST_DIR}/Hint.cpp ${CMAKE_CURRENT_LIST_DIR}/Hint.h
  ${CMAKE_CURRENT_LIST_DIR}/RadioGroup.cpp ${CMAKE_CURRENT_LIST_DIR}/RadioGroup.h
  ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp ${CMAKE_CURRENT_LIST_DIR}/Paths.h
  ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp ${CMAKE_CURRENT_LIST_DIR}/Desktop.h
  ${CMAKE_CURRENT_LIST_DIR}/Police.h
  ${CMAKE_CURRENT_LIST_DIR}/Accessible.h
  ${CMAKE_CURRENT_LIST_DIR}/BoutonScinde.cpp ${CMAKE_CURRENT_LIST_DIR}/BoutonScinde.h
  ${CMAKE_CURRENT_LIST_DIR}/Sablier.h
  ${CMAKE_CURRENT_LIST_DIR}/Icones.cpp ${CMAKE_CURRENT_LIST_DIR}/Icones.h
  ${CMAKE_CURRENT_LIST_DIR}/Traductions.cpp ${CMAKE_CURRENT_LIST_DIR}/Traductions.h
  ${CMAKE_CURRENT_LIST_DIR}/Minuterie.cpp ${CMAKE_CURRENT_LIST_DIR}/Minuterie.h
)
