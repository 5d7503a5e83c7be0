# The ticker window TForm4 with its icon and clock windows.
kadrel_add_test(ticker_window_tests SOURCES ticker_window_test.cpp LIBS kadrel_ticker_windows)
