# The portable core: one library built from the sources that every subsystem
# adds with vd_core_sources(). It never includes a Windows header, so the same
# sources build natively and for mingw. Natively it is built three times: plain,
# with AddressSanitizer + UBSan, and with ThreadSanitizer, each with its own test
# binary. The core declares its operating-system services in platform/*.h and
# leaves them to be bound: whatever links it links one binding beside it
# (platform/CMakeLists.txt).
set(VD_CORE_VARIANTS core)
if(NOT WIN32)
  list(APPEND VD_CORE_VARIANTS core_asan core_tsan)
endif()
set(VD_FLAGS_core "")
set(VD_FLAGS_core_asan -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
set(VD_FLAGS_core_tsan -fsanitize=thread)

foreach(v IN LISTS VD_CORE_VARIANTS)
  add_library(vd_${v} STATIC)
  target_include_directories(vd_${v} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(vd_${v} PUBLIC ${VD_FLAGS_${v}})
  target_link_options(vd_${v} PUBLIC ${VD_FLAGS_${v}})
  target_link_libraries(vd_${v} PUBLIC vd_jpeg)
  if(NOT WIN32)
    find_package(Threads REQUIRED)
    target_link_libraries(vd_${v} PUBLIC Threads::Threads)
  endif()
endforeach()

# vd_core_sources(file...): adds portable sources (relative to the calling folder).
function(vd_core_sources)
  set(abs "")
  foreach(f IN LISTS ARGN)
    get_filename_component(p "${f}" ABSOLUTE)
    list(APPEND abs "${p}")
  endforeach()
  foreach(v IN LISTS VD_CORE_VARIANTS)
    target_sources(vd_${v} PRIVATE ${abs})
  endforeach()
endfunction()
