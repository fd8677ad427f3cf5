# The links in bin/ to the programs of Lenteur's private folder. They are relative, so that a tree
# staged under DESTDIR or packaged still works once in place, and they are computed when installing:
# only then is the prefix known (cmake --install --prefix changes it), and either folder may be an
# absolute GNUInstallDirs value, or lie more than one level below the prefix.

# Installs a link in BINDIR to each PROGRAM of PRIVATE, both folders given as GNUInstallDirs gives
# them: relative to the prefix, or absolute.
function(lenteur_install_links bindir private)
    install(CODE "
        include(\"${CMAKE_CURRENT_FUNCTION_LIST_FILE}\")
        foreach(program IN ITEMS ${ARGN})
            lenteur_create_link(\"${bindir}\" \"${private}\" \"\${program}\")
        endforeach()
    ")
endfunction()

# Install time. The folder DIR stands for under the prefix being installed to, as
# CMAKE_INSTALL_FULL_<dir> would have it had the prefix been known when configuring, and as the
# install script joins them: it has taken a trailing / off the prefix, leaving / empty. A prefix
# given relative (--prefix inst) is, as for every file installed, from the current folder. The
# path comes out whole, without the //, .. or trailing / that file(RELATIVE_PATH) would count as
# folders.
function(lenteur_full_dir out dir)
    if(IS_ABSOLUTE "${dir}")
        set(full "${dir}")
    else()
        set(full "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    cmake_path(NORMAL_PATH full)
    get_filename_component(full "${full}" ABSOLUTE)
    set(${out} "${full}" PARENT_SCOPE)
endfunction()

# Install time: the link, under DESTDIR like every file installed. Its target is computed from the
# folders without DESTDIR, which is only where they are staged. The link goes into the install
# manifest, as the files do (without DESTDIR), which file(CREATE_LINK) leaves to its caller, so
# that removing the manifest's files removes it too.
function(lenteur_create_link bindir private program)
    lenteur_full_dir(bin "${bindir}")
    lenteur_full_dir(real "${private}")
    file(RELATIVE_PATH target "${bin}" "${real}/${program}")
    set(link "$ENV{DESTDIR}${bin}/${program}")
    message(STATUS "Installing: ${link} -> ${target}")
    file(MAKE_DIRECTORY "$ENV{DESTDIR}${bin}")
    file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bin}/${program}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
