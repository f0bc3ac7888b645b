#include "step_program.h"

#include "base/numbers.h"
#include "measurement/measurement_record.h"

namespace quendra {

namespace {

/// The value of the number at the start of `text`, read like the whole text would be, but
/// converting only the characters a number can be made of (the rest could never change it).
double leadingNumber(QStringView text) {
    qsizetype end = 0;
    while (end < text.size()) {
        const char16_t ch = text[end].unicode();
        const bool numeric = (ch >= u'0' && ch <= u'9') || ch == u' ' || ch == u'+' || ch == u'-' || ch == u'.' ||
                             ch == u'e' || ch == u'E';
        if (!numeric) break;
        ++end;
    }
    const QByteArray bytes = text.left(end).toLatin1();
    return numberValue(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

/// Position of the first `ch` at or after `from`, remembered while it still lies ahead, so that
/// walking a long text item by item stays linear.
class NextChar {
public:
    NextChar(QStringView text, QChar ch) : text_(text), ch_(ch) {}
    qsizetype from(qsizetype start) {
        if (at_ != kNone && at_ < start) at_ = text_.indexOf(ch_, start);
        if (at_ == kUnknown) at_ = text_.indexOf(ch_, start);
        return at_;
    }

private:
    static constexpr qsizetype kNone = -1;
    static constexpr qsizetype kUnknown = -2;
    QStringView text_;
    QChar ch_;
    qsizetype at_ = kUnknown;
};

}  // namespace

StepTable compileStepProgram(const QString& text, double factor, double cycleTime) {
    StepTable table;
    table.times.push_back(cycleTime);
    table.values.push_back(0.0);
    const QStringView all(text);
    NextChar commas(all, u','), opens(all, u'('), closes(all, u')');
    qsizetype start = 0;  // the working text is all[start..]
    for (;;) {
        const QStringView work = all.mid(start);
        const qsizetype c = commas.from(start);
        const qsizetype o = opens.from(start);
        const qsizetype e = closes.from(start);
        const std::size_t k = table.times.size() - 1;
        if (o < 0 || e < 0) {
            // A bare value holds to the end of the cycle.
            table.values[k] = leadingNumber(work) * factor;
            table.times[k] = cycleTime;
        } else {
            table.values[k] = leadingNumber(all.mid(start, o - start)) * factor;
            const QStringView duration = e > o ? all.mid(o + 1, e - o - 1) : QStringView();
            table.times[k] = leadingNumber(duration) + (k > 0 ? table.times[k - 1] : 0.0);
        }
        table.times.push_back(cycleTime);
        table.values.push_back(0.0);
        if (c < 0) break;
        start = c + 1;
    }
    return table;
}

void compilePumpProgram(const QString& text, MeasurementRecord& record) {
    StepTable table = compileStepProgram(text, 1.0, record.CycleTime);
    record.PumpStepCount = table.count();
    record.PumpStepTimes = std::move(table.times);
    record.PumpStepSpeeds = std::move(table.values);
}

void compileCurrentProgram(const QString& text, MeasurementRecord& record) {
    StepTable table = compileStepProgram(text, kCurrentStepFactor, record.CycleTime);
    record.CurrentStepCount = table.count();
    record.CurrentStepTimes = std::move(table.times);
    record.CurrentSteps = std::move(table.values);
}

bool takeCycleTime(const QString& text, MeasurementRecord& record) {
    const double cycle = numberValue(text);
    if (!(cycle > 0)) return false;
    record.CycleTime = cycle;
    return true;
}

}  // namespace quendra
