# Java host of the module's real JNI path: compiles the test host activities and runs each check
# program mode as a CTest test against the velmora_module shared library.
if(NOT TARGET velmora_module)
  return()
endif()

set(VELMORA_JAVA_SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/java)
set(VELMORA_JAVA_CLASS_DIR ${CMAKE_BINARY_DIR}/java-host/classes)
file(GLOB VELMORA_JAVA_SOURCES CONFIGURE_DEPENDS ${VELMORA_JAVA_SOURCE_DIR}/org/velmora/host/*.java)
set(VELMORA_JAVA_STAMP ${CMAKE_BINARY_DIR}/java-host/classes.stamp)

add_custom_command(
  OUTPUT ${VELMORA_JAVA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_JAVA_CLASS_DIR}
  COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${VELMORA_JAVA_CLASS_DIR} ${VELMORA_JAVA_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${VELMORA_JAVA_STAMP}
  DEPENDS ${VELMORA_JAVA_SOURCES}
  COMMENT "Compiling the Java test host"
  VERBATIM)
add_custom_target(velmora_java_host ALL DEPENDS ${VELMORA_JAVA_STAMP})
add_dependencies(velmora_java_host velmora_module)

set(VELMORA_JAVA_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
# mode, activity class selected through VELMORA_ACTIVITY_CLASS
set(VELMORA_JAVA_CHECKS
  "bridge|org/velmora/host/AppActivity"
  "no-scale|org/velmora/host/NoScaleActivity"
  "unit-scale|org/velmora/host/UnitScaleActivity"
  "reward-thread|org/velmora/host/AppActivity"
  "out-of-turn|org/velmora/host/AppActivity"
  "throwing-scale|org/velmora/host/ThrowingScaleActivity")
foreach(check IN LISTS VELMORA_JAVA_CHECKS)
  string(REPLACE "|" ";" fields "${check}")
  list(GET fields 0 mode)
  list(GET fields 1 activity)
  add_test(NAME java_host_${mode}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${VELMORA_JAVA_CLASS_DIR} org.velmora.host.AppActivity
      $<TARGET_FILE:velmora_module> ${mode} ${CMAKE_BINARY_DIR}/java-host/${mode} ${VELMORA_JAVA_ASSET_DIR}
      ${VELMORA_JAVA_SOURCE_DIR}/scripts)
  set_tests_properties(java_host_${mode} PROPERTIES
    ENVIRONMENT "VELMORA_ACTIVITY_CLASS=${activity};SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
    LABELS java
    SKIP_RETURN_CODE 77
    TIMEOUT 120)
endforeach()
