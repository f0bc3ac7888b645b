// The pump and current program compilers on any text: one entry per item plus the closing one,
// cumulative step times, the closing entry at the cycle end, and every value safe to send to the
// instrument.

#include "base/numbers.h"
#include "fuzz/fuzz_check.h"
#include "instrument/module_codes.h"
#include "measurement/measurement_record.h"
#include "measurement/step_program.h"

#include <cmath>

using namespace quendra;

namespace {

double number(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return numberValue(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkTable(const StepTable& table, const QString& text, double factor, double cycle) {
    // Items are separated by commas; each gives one entry, and the closing entry follows.
    const QStringList items = text.split(u',');
    FUZZ_CHECK(table.count() == items.size() + 1);
    FUZZ_CHECK(table.times.size() == table.values.size());
    FUZZ_CHECK(table.times.back() == cycle);
    FUZZ_CHECK(table.values.back() == 0.0);

    // Where every item is "value(duration)" or, the last one, a bare value, the table says what
    // the items say: values in order, step ends the running sum of the durations.
    double end = 0.0;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString& item = items[k];
        const qsizetype open = item.indexOf(u'(');
        const qsizetype close = item.indexOf(u')');
        const bool timed = open >= 0 && close == item.size() - 1 && item.count(u'(') == 1 && item.count(u')') == 1;
        const bool bare = k + 1 == items.size() && !item.contains(u'(') && !item.contains(u')');
        if (!timed && !bare) return;
        const auto index = static_cast<std::size_t>(k);
        if (bare) {
            FUZZ_CHECK(same(table.values[index], number(item) * factor));
            FUZZ_CHECK(table.times[index] == cycle);
        } else {
            end += number(QStringView(item).mid(open + 1, close - open - 1));
            FUZZ_CHECK(same(table.values[index], number(QStringView(item).left(open)) * factor));
            FUZZ_CHECK(same(table.times[index], end));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first line is the cycle time as typed; the second the program.
    QStringList lines = fuzz::controlLines(fuzz::bytesOf(data, size));
    MeasurementRecord record;
    record.CycleTime = 30.0;
    (void)takeCycleTime(lines.first(), record);
    FUZZ_CHECK(record.CycleTime > 0);
    const QString text = lines.size() > 1 ? lines[1] : QString();

    compilePumpProgram(text, record);
    compileCurrentProgram(text, record);
    const StepTable pump{record.PumpStepTimes, record.PumpStepSpeeds};
    const StepTable current{record.CurrentStepTimes, record.CurrentSteps};
    FUZZ_CHECK(record.PumpStepCount == pump.count());
    FUZZ_CHECK(record.CurrentStepCount == current.count());
    checkTable(pump, text, 1.0, record.CycleTime);
    checkTable(current, text, kCurrentStepFactor, record.CycleTime);
    for (std::size_t k = 0; k < pump.values.size(); ++k) {
        // The current program reads the same numbers, scaled.
        const double scaled = pump.values[k] * kCurrentStepFactor;
        FUZZ_CHECK(current.values[k] == scaled || (std::isnan(current.values[k]) && std::isnan(scaled)));
        FUZZ_CHECK(current.times[k] == pump.times[k] || (std::isnan(current.times[k]) && std::isnan(pump.times[k])));
        // Whatever the text, the bytes sent for a step are well defined.
        (void)pumpSpeedByte(pump.values[k]);
        (void)pumpRunByte(pump.values[k]);
        (void)limitCode(current.values[k] * 1e6);
    }
    return 0;
}
