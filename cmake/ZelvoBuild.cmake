# How the client library and the tests are compiled quickly
# (docs/building.md): our own moc step and unity batches per folder.

# The include folders moc searches: the clone and Qt's modules. moc reads
# what a class's header includes to learn which argument types are QObjects
# (their pointers get registered as meta-types); only our headers and Qt's
# declare QObjects, and leaving the other libraries' folders (JSON, OpenSSL,
# the platform libraries) out of its search makes it three times faster.
set(ZELVO_MOC_INCLUDES -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/tests)
foreach(module Core Gui Widgets Network Sql Xml Svg Concurrent Multimedia Test)
    get_target_property(_dirs Qt5::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir ${_dirs})
        list(APPEND ZELVO_MOC_INCLUDES -I${dir})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES ZELVO_MOC_INCLUDES)

# zelvo_moc(<target> [WITHOUT_QT_HEADERS])
# Runs moc for the target's QObject classes in place of AUTOMOC, one build
# step per file: a header gets moc_<name>.cpp, compiled with the target (in the
# unity batch of its source, see zelvo_unity_by_folder); a source that
# declares a QObject itself includes "<name>.moc" at its end. moc's list of
# the headers it read tells the build when to run it again.
# WITHOUT_QT_HEADERS (the test programs): moc does not read Qt's headers,
# which a test reaches through <QtTest> and which cost most of its time; the
# only difference is that a signal or slot argument that points to a Qt
# class (QWidget *) is not registered as a meta-type by itself, which a test
# that queues one does with qRegisterMetaType.
function(zelvo_moc target)
    cmake_parse_arguments(M "WITHOUT_QT_HEADERS" "" "" ${ARGN})
    set(includes ${ZELVO_MOC_INCLUDES})
    if(M_WITHOUT_QT_HEADERS)
        set(includes -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/tests)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(out_dir ${binary_dir}/${target}_moc)
    set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    foreach(src ${sources})
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
        if(path MATCHES "_moc/" OR NOT EXISTS ${path} OR NOT path MATCHES "\\.(h|cpp)$")
            continue()
        endif()
        file(STRINGS ${path} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(NOT declares)
            continue()
        endif()
        get_filename_component(name ${path} NAME_WE)
        if(path MATCHES "\\.h$")
            set(out ${out_dir}/moc_${name}.cpp)
        else()
            set(out ${out_dir}/${name}.moc)
        endif()
        add_custom_command(OUTPUT ${out}
            COMMAND Qt5::moc "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>" ${includes}
                    -o ${out} ${path} --output-dep-file --dep-file-path ${out}.d --dep-file-rule-name ${out}
            DEPENDS ${path} Qt5::moc
            DEPFILE ${out}.d
            COMMENT "moc ${name}"
            COMMAND_EXPAND_LISTS VERBATIM)
        target_sources(${target} PRIVATE ${out})
        if(path MATCHES "\\.h$")
            set_source_files_properties(${out} PROPERTIES ZELVO_MOC_OF ${path})
        endif()
    endforeach()
    target_include_directories(${target} PRIVATE ${out_dir})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# The batch key of a source's folder: "preview/previewvideo" -> preview_previewvideo.
function(_zelvo_folder_key path out)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    get_filename_component(folder ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(${out} ${key} PARENT_SCOPE)
endfunction()

# zelvo_unity_by_folder(<target>)
# Unity batches of up to 16 sources that never span two folders, in the order
# each folder's CMakeLists.txt lists them; a header's moc output joins the
# batch of the source of the same name, where its header is parsed already.
# A source added at the end of a folder's list changes only that folder's
# last batch, and a new folder gets batches of its own: the rest of the
# library comes from the compiler cache. The batch files include their
# sources by relative path (CMake's own name them by absolute path), so a
# clone in another folder hits the same cache entries.
function(zelvo_unity_by_folder target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(unity_dir ${binary_dir}/${target}_unity)
    set(groups)
    set(mocs)
    foreach(src ${sources})
        get_source_file_property(moc_of ${src} ZELVO_MOC_OF)
        get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
        if(moc_of)
            list(APPEND mocs ${src})
            continue()
        endif()
        if(NOT src MATCHES "\\.cpp$" OR skip)
            continue()
        endif()
        _zelvo_folder_key(${src} key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        math(EXPR batch "${count_${key}} / 16")
        math(EXPR count_${key} "${count_${key}} + 1")
        set(group ${key}_${batch})
        if(NOT group IN_LIST groups)
            list(APPEND groups ${group})
        endif()
        list(APPEND members_${group} ${src})
        get_filename_component(stem ${src} NAME_WE)
        set(group_of_${key}_${stem} ${group})
        set(last_group_${key} ${group})
    endforeach()
    foreach(moc ${mocs})
        get_source_file_property(header ${moc} ZELVO_MOC_OF)
        _zelvo_folder_key(${header} key)
        get_filename_component(stem ${header} NAME_WE)
        if(DEFINED group_of_${key}_${stem})
            set(group ${group_of_${key}_${stem}})
        elseif(DEFINED last_group_${key})
            set(group ${last_group_${key}})
        else()
            set(group ${key}_moc)
            if(NOT group IN_LIST groups)
                list(APPEND groups ${group})
            endif()
        endif()
        list(APPEND members_${group} ${moc})
    endforeach()
    foreach(group ${groups})
        set(content "// Generated by zelvo_unity_by_folder (cmake/ZelvoBuild.cmake).\n")
        foreach(src ${members_${group}})
            file(RELATIVE_PATH rel ${unity_dir} ${src})
            string(APPEND content "#include \"${rel}\"\n")
        endforeach()
        # Written only when it changes, so a configure run rebuilds nothing.
        file(CONFIGURE OUTPUT ${unity_dir}/${group}.cpp CONTENT "${content}")
        set_source_files_properties(${members_${group}} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${unity_dir}/${group}.cpp)
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()
