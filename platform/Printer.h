#pragma once
// Paper: one landscape document on the system's default printer, or, on a machine without a
// printer, in a PDF file the operator chooses. The document's canvas draws with one painter
// kept open from begin to end, since every new painter on a printer starts a new page.

#include <QString>
#include <memory>
#include <stdexcept>

#include "platform/Ecriture.h"

class QPainter;
class QPrinter;
class QTemporaryDir;

namespace platform {

class Canvas;

// The printer or the file could not be opened; what() is a French text for the operator.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Opens a landscape document. False when the operator cancels the choice of a PDF file;
    // PrinterError when the printer or the file cannot be opened.
    bool begin();
    // The page's canvas, between begin and end.
    Canvas& canvas();
    // Ends the document: the page goes to the printer, or the PDF file is written through
    // EcritFichier (an older file of that name stays as it was when it cannot be).
    ResultatEcriture end();
    // Where the document goes: the printer's name, or the PDF file.
    QString destination() const;

    // Every later document goes to this PDF file without asking (tests, machines with no one to
    // answer a dialog); an empty path goes back to the printer.
    static void setOutputFile(const QString& path);
    static QString outputFile();

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<Canvas> canvas_;
    // A PDF document is drawn into a scratch file of its own, then written to pdf_.
    std::unique_ptr<QTemporaryDir> brouillon_;
    QString pdf_;
};

}  // namespace platform
