# For a test program that calls into a real Java VM: compiles the Java sources under its java/ folder,
# links the JVM and builds the shared JavaVmFixture with those classes on the VM's class path.
# Call as reef_add_java_vm_classes(<comment>) from the suite's CMakeLists.txt, where ${target} and
# ${suite_dir} name the program and its folder. Without a JDK the program builds without its JVM tests.
function(reef_add_java_vm_classes comment)
  if(NOT (JNI_FOUND AND Java_JAVAC_EXECUTABLE))
    return()
  endif()
  file(GLOB_RECURSE java_sources CONFIGURE_DEPENDS ${suite_dir}/java/*.java)
  set(classes_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_classes)
  # One class file per source, at the source's package path: a deleted class is compiled again.
  set(class_files "")
  foreach(java_source ${java_sources})
    file(RELATIVE_PATH relative ${suite_dir}/java ${java_source})
    string(REGEX REPLACE "\\.java$" ".class" relative ${relative})
    list(APPEND class_files ${classes_dir}/${relative})
  endforeach()
  add_custom_command(OUTPUT ${class_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${classes_dir}
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${classes_dir} ${java_sources}
    DEPENDS ${java_sources}
    COMMENT "${comment}")
  add_custom_target(${target}_java DEPENDS ${class_files})
  add_dependencies(${target} ${target}_java)

  get_filename_component(jvm_library_dir ${JAVA_JVM_LIBRARY} DIRECTORY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/JavaVmFixture.cpp)
  target_include_directories(${target} PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(${target} PRIVATE ${JAVA_JVM_LIBRARY})
  set_target_properties(${target} PROPERTIES BUILD_RPATH ${jvm_library_dir})
  target_compile_definitions(${target} PRIVATE REEF_JAVA_CLASS_PATH="${classes_dir}")
endfunction()
