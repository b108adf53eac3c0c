# Converters, aspect-ratio fitting, motion detection, overlay settings, bitmap image, noise
# reducer and audio level indicator: sources of ktcore.
target_sources(ktcore PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/CVideoOverlay.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CBitmapImage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CAudioIndicator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CAudioIndicatorImage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CNoiceReducer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CAspectRatioConverter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CVideoConverter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CVideoConverterScalers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CAutoVideoConverter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CMotionDetector.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CCameraVelocity.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CMotionVideoConverter.cpp
)

kt_add_test(ktframes_pictures_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CBitmapImageTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CAudioIndicatorTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CNoiceReducerTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CAspectRatioConverterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CVideoConverterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CAutoVideoConverterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMotionDetectorTest.cpp
  LIBS ktcore)

# The converter against libswscale's point scaler (scripts/bench builds and runs it). Only the
# benchmark, as the comparator, reaches FFmpeg directly.
if(LUMETRA_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(KT_BENCH_SWSCALE REQUIRED IMPORTED_TARGET libswscale libavutil)
  add_executable(ktframes_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/ConverterBench.cpp)
  target_link_libraries(ktframes_bench PRIVATE ktcore benchmark::benchmark PkgConfig::KT_BENCH_SWSCALE)
endif()
