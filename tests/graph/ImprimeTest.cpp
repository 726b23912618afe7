// Printing a graph: the confirmation, one landscape page, the screen canvas given back.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "GraphFixture.h"
#include "platform/Printer.h"
#include "platform/Prompts.h"

using platform::Answer;
using platform::ScriptedPrompts;

namespace {

struct ImprimeFixture : GraphFixture {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("graphe.pdf"));
    ScriptedPrompts prompts;

    ImprimeFixture()
    {
        platform::Printer::setOutputFile(pdf);
        spectrumGraph(380, 780);
        for (int l = 380; l <= 780; ++l) g.valeurY[l] = 0.2 + 0.6 * (l - 380) / 400.0;
    }
    ~ImprimeFixture() override { platform::Printer::setOutputFile(QString()); }

    // The program's output, or nothing when it cannot be run or fails.
    std::optional<QString> run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(ImprimeFixture, OneLandscapePageShowingTheAxesAndTheCurve)
{
    prompts.answer(Answer::Ok);
    g.Imprime();
    ASSERT_EQ(prompts.messages(), std::vector<QString>{QStringLiteral("Impression ?")});
    EXPECT_EQ(prompts.asked[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(g.canvas, &canvas);
    EXPECT_FALSE(g.Impression);
    EXPECT_GT(g.LimiteFenetre.right - g.LimiteFenetre.left, g.LimiteFenetre.bottom - g.LimiteFenetre.top);
    ASSERT_TRUE(QFile::exists(pdf));

    const std::optional<QString> info = run(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info) << "pdfinfo (poppler-utils) is needed";
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info->toStdString();

    const QString png = dir.filePath(QStringLiteral("page"));
    ASSERT_TRUE(run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, png}));
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    // The horizontal axis: a dark row across most of the page. The curve: saturated colours.
    int longestDarkRow = 0, coloured = 0;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            dark += c.value() < 100;
            coloured += c.hsvSaturation() > 150 && c.value() > 100;
        }
        longestDarkRow = std::max(longestDarkRow, dark);
    }
    EXPECT_GT(longestDarkRow, page.width() * 3 / 4);
    EXPECT_GT(coloured, 100);
}

TEST_F(ImprimeFixture, AnythingButOkPrintsNothing)
{
    const TRect before = g.LimiteFenetre;
    prompts.answer(Answer::Cancel);
    g.Imprime();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(g.LimiteFenetre.right, before.right);
    EXPECT_EQ(g.LimiteFenetre.bottom, before.bottom);
    EXPECT_EQ(g.canvas, &canvas);
}

// A printer that cannot be opened is told to the operator; the program carries on.
TEST_F(ImprimeFixture, UnwritableDocumentIsReportedToTheOperator)
{
    platform::Printer::setOutputFile(QStringLiteral("/nonexistent-folder/graphe.pdf"));
    prompts.answer(Answer::Ok);
    EXPECT_NO_THROW(g.Imprime());
    const std::vector<QString> shown = prompts.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Impression impossible"))) << shown[1].toStdString();
    EXPECT_EQ(g.canvas, &canvas);
}

// Without a printer the page goes to a PDF file the operator chooses.
TEST_F(ImprimeFixture, WithoutAPrinterTheOperatorChoosesAPdfFile)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    platform::Printer::setOutputFile(QString());
    prompts.answer(Answer::Ok);
    prompts.answerFile(std::nullopt);
    g.Imprime();
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].kind, ScriptedPrompts::Kind::SaveFile);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    prompts.answer(Answer::Ok);
    prompts.answerFile(dir.filePath(QStringLiteral("choisi")));
    g.Imprime();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("choisi.pdf"))));
}
