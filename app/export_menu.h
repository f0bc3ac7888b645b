#pragma once

namespace quendra {

class MainWindow;

/// File > Export: one item for each export format (exporters()), before Printer setup. Each asks
/// for a file and writes the measurement in hand to it in that format, as quendra-cli export
/// writes a data file (a picture at the graph area's design size, the report without the peaks
/// pages); a file that cannot be written is shown.
void addExportMenu(MainWindow& window);

}  // namespace quendra
