cmake_minimum_required(VERSION 3.25)
# Fails when a file under ENGINE_DIR includes anything but the C++ standard library and the
# engine's own files. SYSTEM_FILE, the engine's one door to the operating system, may also
# include the system's headers. Qt headers are refused like every other header.
set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
    coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar
    cwchar cwctype deque exception execution expected filesystem format forward_list fstream
    functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric optional ostream
    print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span spanstream sstream stack stacktrace stdexcept stop_token streambuf
    string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version)

if(NOT EXISTS "${ENGINE_DIR}/${SYSTEM_FILE}")
    message(FATAL_ERROR "the system file ${ENGINE_DIR}/${SYSTEM_FILE} is missing")
endif()

file(GLOB_RECURSE sources RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*")
set(faults "")
foreach(source IN LISTS sources)
    if(source STREQUAL SYSTEM_FILE)
        continue()
    endif()
    file(STRINGS "${ENGINE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
            if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                list(APPEND faults "${source}: <${CMAKE_MATCH_1}> is no standard C++ header")
            endif()
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
            # A quoted name falls back to the system's folders when no engine file has it.
            if(NOT CMAKE_MATCH_1 IN_LIST sources)
                list(APPEND faults "${source}: \"${CMAKE_MATCH_1}\" is no file of the engine")
            endif()
        else()
            list(APPEND faults "${source}: cannot tell what \"${line}\" includes")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "engine files that include more than standard C++:\n  ${text}")
endif()
message(STATUS "only standard C++ headers under ${ENGINE_DIR}, system headers only in ${SYSTEM_FILE}")
