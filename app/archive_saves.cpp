#include "app/archive_saves.h"

#include "archive/archive_recorder.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace quendra {

/// One thread for the recordings, one after the other: the archive sees the saves in order, and
/// each recorder keeps its database connection on the thread that made it.
class ArchiveSaves::Worker {
public:
    Worker() { pool.setMaxThreadCount(1); }
    QThreadPool pool;
};

ArchiveSaves::ArchiveSaves(const QString& settingsPath, QObject* parent)
    : QObject(parent), settingsPath_(settingsPath), worker_(new Worker) {}

ArchiveSaves::~ArchiveSaves() {
    worker_->pool.waitForDone();
    delete worker_;
}

void ArchiveSaves::record(const QString& path) {
    if (!ArchiveRecorder(settingsPath_).enabled()) return;
    QPointer<ArchiveSaves> self(this);
    const QString settings = settingsPath_;
    worker_->pool.start([self, settings, path] {
        const ArchiveRecorder::Outcome outcome = ArchiveRecorder(settings).recordFile(path);
        if (outcome.message.isEmpty()) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, message = outcome.message] {
                if (self) emit self->told(message);
            },
            Qt::QueuedConnection);
    });
}

void ArchiveSaves::waitForRecordings() { worker_->pool.waitForDone(); }

}  // namespace quendra
