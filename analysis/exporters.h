#pragma once

#include "analysis/measurement_peaks.h"
#include "analysis/results_report.h"
#include "graph/graph_colors.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"
#include "report/page_setup.h"

#include <QSize>
#include <QString>

#include <functional>
#include <span>
#include <string>

namespace quendra {

/// The graph area of the main window at its design size: a picture's size unless one is chosen.
inline constexpr QSize kDefaultPictureSize(485, 340);
/// Largest side of a picture, pixels.
inline constexpr int kLargestPictureSide = 20000;

/// What an export is made from: a measurement, how it was set up, and how it is drawn and printed.
struct ExportSource {
    /// The measurement; drawing takes the setup's axes and programs into it.
    MeasurementRecord* record = nullptr;
    const MeasurementSetup* setup = nullptr;
    QString startText;
    QString startMoment;  ///< the start as ISO 8601 with offset; empty for an older file
    QString fileName;     ///< the data file's name without its folder: the report's title; may be empty
    /// The points' signals as the data file holds them, in the unit of setup->yUnits (NaN: missing).
    std::span<const double> fileValues;
    GraphColors colors;
    PageSetup page;
    Laboratory laboratory;  ///< who signs the results pages
    /// The peaks of the measurement, asked for only by an export that needs them (evaluated then,
    /// so that what the evaluation says comes when it is made). May throw IoError.
    std::function<const MeasurementPeaks&()> peaks;
};

/// The choices an exporter's options make.
struct ExportOptions {
    QSize size = kDefaultPictureSize;  ///< of a picture
    bool peaks = false;                ///< the peaks and results pages after the report
};

/// One option of an exporter (quendra-cli export's --size of --png).
struct ExportOption {
    const char* name;
    const char* valueName;  ///< "WxH"; nullptr for a switch
    const char* description;
    /// Takes the option's value (a switch: an empty one) into `options`; the text of what is wrong
    /// with it, empty when nothing is.
    QString (*take)(const QString& value, ExportOptions& options);
};

/// One export format: its name (quendra-cli export's option for it), the extension of its files,
/// what it holds, its item of the window's File > Export menu and file dialog, its options and
/// the encoder that makes its bytes. A new format is one row of exporters() and an encoder.
struct Exporter {
    const char* name;         ///< "csv"
    const char* extension;    ///< ".csv"
    const char* description;  ///< quendra-cli export's help of it
    const char* menuText;     ///< "Points as &CSV..."
    const char* filter;       ///< "CSV files (*.csv)"
    std::span<const ExportOption> options;
    /// The bytes of the export of `source` for the file `target`. Throws IoError when what it
    /// needs cannot be had (a samples file that cannot be read for the peaks pages; the memory for
    /// a picture, told naming `target`), so that no empty file stands for it. Drawing needs a GUI
    /// application.
    std::string (*encode)(ExportSource& source, const ExportOptions& options, const QString& target);
};

/// Every export format, in the order quendra-cli export writes them.
std::span<const Exporter> exporters();

/// The signals of `record`'s points as a data file writes them, in the unit of its signal axis
/// (what opening the saved file gives back).
std::vector<double> fileValuesOf(const MeasurementRecord& record);

}  // namespace quendra
