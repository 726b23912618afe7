# The serial port component, the port map and the QSerialPort provider; the pseudo-terminal
# tests need openpty().
lumetra_test(test_serial
  SOURCES SerialPortSerieTest.cpp SerialPortMapTest.cpp SerialPtyTest.cpp SerialFakeProvider.h
  LIBS lumetra_platform util)
