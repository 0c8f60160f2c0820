# fp_add_gtest(NAME <exe> SOURCES <files...> LIBS <targets...> [FIXTURES <ctest fixture>] [SCREENS <offscreen json>])
# One test program per folder; every test runs with Qt's offscreen platform so that no test touches a real display.
if(FP_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(fp_add_gtest_main)
  if(FP_TESTS)
    add_library(fp_gtest_main STATIC ${PROJECT_SOURCE_DIR}/platform/testing/GTestMain.cpp)
    target_link_libraries(fp_gtest_main PUBLIC GTest::gtest Qt6::Widgets)
    target_compile_definitions(fp_gtest_main PRIVATE FP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

function(fp_add_gtest)
  if(NOT FP_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;FIXTURES;SCREENS" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} fp_gtest_main GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE FP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(fixtures)
  if(T_FIXTURES)
    set(fixtures FIXTURES_REQUIRED ${T_FIXTURES})
  endif()
  # A program that needs other screens than the one 1024 x 768 screen names their offscreen configuration.
  set(platform "offscreen")
  if(T_SCREENS)
    set(platform "offscreen:configfile=${T_SCREENS}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform};QT_QPA_OFFSCREEN_NO_GLX=1;FP_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${fixtures})
endfunction()
