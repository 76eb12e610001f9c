# The gesture-aim setting: an EEPROM cell with a prompt on refusal, so it builds after the
# cells and the prompt queue.
add_library(osc_gesture_aim STATIC ${CMAKE_SOURCE_DIR}/data/language/GestureAimModel.cpp)
target_include_directories(osc_gesture_aim PUBLIC ${CMAKE_SOURCE_DIR}/data/language)
target_link_libraries(osc_gesture_aim PUBLIC osc_language osc_sys_param)
