# Tests of the Qt side: one program per folder, linked to the game library.
find_package(Qt6 REQUIRED COMPONENTS Test HttpServer)
foreach(folder services screens ui fx app assets e2e)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  if(sources)
    set(name quorne_${folder}_tests)
    # spawn_guard.cpp: a started task that throws fails the running test.
    add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/spawn_guard.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE quorne_game Qt6::Test GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        QUORNE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORNE_BINARY_DIR="${CMAKE_BINARY_DIR}")
    quorne_qt_target(${name})
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # The end-to-end tests run the whole game, in this process or as one of
    # their own: they share the game-process lock with tests/process.
    if(folder STREQUAL "e2e")
      list(APPEND props RESOURCE_LOCK game_process LABELS process)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
  endif()
endforeach()
# The update check's tests, and the boot screen's, serve their manifests from
# a local HTTP server.
foreach(name quorne_services_tests quorne_screens_tests quorne_e2e_tests)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE Qt6::HttpServer)
  endif()
endforeach()
# The lobby client's tests meet the real quorne-lobby on loopback ports and
# make their own TLS authority.
if(TARGET quorne_services_tests AND TARGET quorne-lobby)
  find_package(OpenSSL REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Sql)
  target_link_libraries(quorne_services_tests PRIVATE OpenSSL::Crypto Qt6::Sql)
  target_compile_definitions(quorne_services_tests PRIVATE QUORNE_LOBBY_PATH="$<TARGET_FILE:quorne-lobby>")
  add_dependencies(quorne_services_tests quorne-lobby)
endif()
# End-to-end tests that run the game as a process against the real server.
if(TARGET quorne_e2e_tests AND TARGET quorne-lobby)
  target_compile_definitions(quorne_e2e_tests PRIVATE QUORNE_LOBBY_PATH="$<TARGET_FILE:quorne-lobby>")
  target_include_directories(quorne_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/server ${CMAKE_SOURCE_DIR}/tests/process)
  add_dependencies(quorne_e2e_tests quorne-lobby quorne)
endif()
if(TARGET quorne_screens_tests AND TARGET quorne-lobby)
  target_compile_definitions(quorne_screens_tests PRIVATE QUORNE_LOBBY_PATH="$<TARGET_FILE:quorne-lobby>")
  add_dependencies(quorne_screens_tests quorne-lobby)
endif()
# The results' end-to-end tests run the game against the real quorne-lobby
# and read its database.
if(TARGET quorne_e2e_tests AND TARGET quorne-lobby)
  find_package(Qt6 REQUIRED COMPONENTS Sql)
  target_link_libraries(quorne_e2e_tests PRIVATE Qt6::Sql)
  target_compile_definitions(quorne_e2e_tests PRIVATE QUORNE_LOBBY_PATH="$<TARGET_FILE:quorne-lobby>")
  add_dependencies(quorne_e2e_tests quorne-lobby quorne)
endif()
