# The ticker window TForm4 with its icon and clock windows.
kadrel_add_test(ticker_window_tests
    SOURCES
        accessory_controls_test.cpp
        clock_face_window_test.cpp
        icon_window_test.cpp
        ticker_window_test.cpp
    LIBS kadrel_ticker_windows)
if(NOT TARGET PkgConfig::XCB)
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
endif()
kadrel_add_test(ticker_window_xvfb_tests SOURCES ticker_window_xvfb_test.cpp
    LIBS kadrel_ticker_windows PkgConfig::XCB XVFB)
kadrel_add_test(icon_animation_tests SOURCES icon_animation_test.cpp
    LIBS kadrel_ticker_windows kadrel_media_test_support XVFB)
