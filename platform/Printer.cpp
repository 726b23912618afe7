#include "Printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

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
        // Qt's printer writes its file in place: the document is drawn into a scratch file and
        // reaches the name chosen only whole.
        brouillon_ = std::make_unique<QTemporaryDir>();
        if (!brouillon_->isValid()) {
            const QString raison = raisonDeQt(brouillon_->errorString());
            brouillon_.reset();
            throw PrinterError(QStringLiteral("Impression impossible sur %1 :\n%2").arg(pdf, raison).toStdString());
        }
        pdf_ = pdf;
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(ResolutionPdf);
        printer_->setOutputFileName(brouillon_->filePath(QStringLiteral("document.pdf")));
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

ResultatEcriture Printer::end()
{
    if (painter_) painter_->end();
    canvas_.reset();
    painter_.reset();
    if (!brouillon_) return {true, {}};
    const std::unique_ptr<QTemporaryDir> brouillon = std::move(brouillon_);
    QFile f(printer_->outputFileName());
    QByteArray document;
    if (f.open(QIODevice::ReadOnly)) document = f.readAll();
    // Qt's PDF writer reports no failure: a document cut short (its scratch folder full) lacks
    // the end mark.
    if (!document.trimmed().endsWith("%%EOF"))
        return {false, QStringLiteral("le document n'a pas pu être préparé dans %1").arg(QDir::tempPath())};
    return EcritFichier(pdf_, document);
}

QString Printer::destination() const
{
    if (!printer_) return QString();
    return printer_->outputFormat() == QPrinter::PdfFormat ? pdf_ : printer_->printerName();
}

}  // namespace platform
