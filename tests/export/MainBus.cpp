// The tests that go over D-Bus never reach the desktop's bus. With LUMETRA_BUS_PRIVE the program
// starts again inside bus-prive.sh (a bus and an X display of its own, so that the clipboard
// crosses processes); with LUMETRA_SANS_BUS it forgets every way to a session bus before Qt can
// look for one.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    bool liste = false;
    for (int i = 1; i < argc; ++i) liste = liste || std::strcmp(argv[i], "--gtest_list_tests") == 0;
#if defined(LUMETRA_BUS_PRIVE)
    if (!liste && qEnvironmentVariable("LUMETRA_BUS_PRIVE") != QLatin1String("1")) {
        std::vector<char*> args{const_cast<char*>(BUS_PRIVE_SH)};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execv(BUS_PRIVE_SH, args.data());
        std::perror(BUS_PRIVE_SH);
        return 1;
    }
#elif defined(LUMETRA_SANS_BUS)
    QTemporaryDir sansBus;  // an empty runtime folder: no bus socket in it
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sansBus.path()));
#endif
    if (liste || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
