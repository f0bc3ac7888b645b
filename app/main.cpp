#include "app/application_name.h"
#include "app/forms.h"
#include "app/sdimain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    quendra::nameApplication();
    quendra::createForms();
    SDIAppForm->show();
    const int result = application.exec();
    quendra::destroyForms();
    return result;
}
