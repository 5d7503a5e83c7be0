# The running string's controls on the main window, offscreen.
kadrel_add_test(running_string_pages_tests SOURCES running_string_pages_test.cpp LIBS kadrel_ticker_windows)
