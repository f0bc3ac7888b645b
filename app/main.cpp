#include "app/application_name.h"
#include "app/forms.h"
#include "app/sdimain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    quendra::nameApplication();
    quendra::createForms();
    SDIAppForm->show();
    // Asked once the window stands, so that a recovered measurement shows in it.
    QTimer::singleShot(0, SDIAppForm, &TSDIAppForm::OfferJournalRecovery);
    const int result = application.exec();
    quendra::destroyForms();
    return result;
}
