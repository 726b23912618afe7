#include "Printer.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "Canvas.h"
#include "Prompts.h"

namespace platform {

namespace {
QString& fichierImpose()
{
    static QString path;
    return path;
}

// Ordinary paper resolution for PDF files; a printer keeps its own.
constexpr int ResolutionPdf = 300;
}  // namespace

void Printer::setOutputFile(const QString& path) { fichierImpose() = path; }

QString Printer::outputFile() { return fichierImpose(); }

Printer::Printer() = default;

Printer::~Printer()
{
    if (painter_ && painter_->isActive()) end();
}

bool Printer::begin()
{
    QString pdf = outputFile();
    const QPrinterInfo defaut = QPrinterInfo::defaultPrinter();
    if (pdf.isEmpty() && !defaut.isNull()) {
        printer_ = std::make_unique<QPrinter>(defaut, QPrinter::HighResolution);
    } else {
        if (pdf.isEmpty()) {
            const std::optional<QString> choisi =
                Prompts::current().saveFile(QStringLiteral("Impression"), QStringLiteral("Document PDF (*.pdf)"));
            if (!choisi || choisi->isEmpty()) return false;
            pdf = *choisi;
            if (QFileInfo(pdf).suffix().isEmpty()) pdf += QStringLiteral(".pdf");
        }
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(ResolutionPdf);
        printer_->setOutputFileName(pdf);
    }
    printer_->setPageOrientation(QPageLayout::Landscape);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        const QString ou = destination();
        painter_.reset();
        printer_.reset();
        throw PrinterError(QStringLiteral("Impression impossible sur %1").arg(ou).toStdString());
    }
    canvas_ = std::make_unique<Canvas>(printer_.get());
    canvas_->attachPainter(painter_.get());
    return true;
}

Canvas& Printer::canvas() { return *canvas_; }

void Printer::end()
{
    if (painter_) painter_->end();
    canvas_.reset();
    painter_.reset();
}

QString Printer::destination() const
{
    if (!printer_) return QString();
    return printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName() : printer_->printerName();
}

}  // namespace platform
