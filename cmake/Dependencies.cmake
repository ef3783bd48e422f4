find_package(PkgConfig REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
# The engine process's system call filter.
pkg_check_modules(SECCOMP REQUIRED IMPORTED_TARGET libseccomp)
# Whether an X11 screen has a compositing manager, for the main window's shape.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

# Debian ships MuPDF as static archives without a pkg-config file; the third-party
# libraries it was built against are linked from the system.
find_path(MUPDF_INCLUDE_DIR mupdf/fitz.h REQUIRED)
find_library(MUPDF_LIBRARY mupdf REQUIRED)
find_library(MUPDF_THIRD_LIBRARY mupdf-third REQUIRED)
pkg_check_modules(MUPDF_DEPS REQUIRED IMPORTED_TARGET harfbuzz libopenjp2 gumbo freetype2 zlib libjpeg)
find_library(MUJS_LIBRARY mujs REQUIRED)
find_library(JBIG2DEC_LIBRARY jbig2dec REQUIRED)
add_library(mupdf::mupdf INTERFACE IMPORTED)
target_include_directories(mupdf::mupdf INTERFACE ${MUPDF_INCLUDE_DIR})
target_link_libraries(mupdf::mupdf INTERFACE
  ${MUPDF_LIBRARY} ${MUPDF_THIRD_LIBRARY} PkgConfig::MUPDF_DEPS ${MUJS_LIBRARY} ${JBIG2DEC_LIBRARY} m pthread)
