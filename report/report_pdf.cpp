#include "report_pdf.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace quendra {

QByteArray reportPdf(const PageSetup& setup, const MeasurementRecord& record, const ReportTexts& texts,
                     const QString& title, const ReportPageDrawer& furtherPages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quendra"));
        const bool us = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
        const QPageLayout layout(QPageSize(us ? QPageSize::Letter : QPageSize::A4),
                                 setup.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setPageLayout(layout);

        const QRect paper = layout.fullRectPixels(writer.resolution());
        const PageDevice device = PageDevice::centred(paper.width(), paper.height(), paper.width(), paper.height(),
                                                      writer.resolution(), writer.resolution());
        QPainter painter(&writer);
        const ReportSettings settings = setup.reportSettings();
        drawReportPage(painter, device, settings, record, texts);
        if (furtherPages) {
            // Every page is numbered over the whole document, so the further pages are counted first.
            const QRectF area = marginArea(device, settings.margins);
            const int total = 1 + countReportPages(furtherPages, layout, writer.resolution(), settings.font, area);
            painter.setFont(settings.font);
            painter.setPen(settings.fontColor);
            drawFooterBelow(painter, area, PageNumbers{1, total}.text(0));
            if (writer.newPage())
                furtherPages(
                    painter, area, [&writer] { return writer.newPage(); }, PageNumbers{2, total});
        }
    }
    return bytes;
}

}  // namespace quendra
