# Pixel formats, colour tables and preference lists, the video processor and index maps, the
# scalers and the video effects: part of ktcore.
target_sources(ktcore PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/UColorSpace.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/UColorPreference.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CResizeMap.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CVideoProcessor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CFieldRemover.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CRgbVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CRgb16VideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CRgb16toRgbVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CRgbtoRgb16VideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CRgbtoYuvVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CRgb16toYuvVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CYuvtoRgbVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CYuvtoRgb16VideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CYuvVideoScaler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CVideoEffect.cpp
)

kt_add_test(ktframes_scaling_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/UColorSpaceTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/UColorPreferenceTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CVideoProcessorTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CVideoScalerTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CRgbScalersTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CRgbYuvScalersTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CYuvVideoScalerTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CVideoEffectTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ScalerSweepTest.cpp
  LIBS ktcore)
