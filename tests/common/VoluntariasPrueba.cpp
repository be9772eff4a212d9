#include "VoluntariasPrueba.h"

#include "catalogos/UPrincipal.h"
#include "voluntarias/UBimestre.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

bool EnVentanaVoluntarias(QObject* contexto, const std::function<void()>& pasos)
{
    bool corrio = false;
    QTimer::singleShot(0, contexto, [&] {
        pasos();
        corrio = true;
        FBimestre->close();
    });
    QTest::mouseClick(FPrincipal->BitBtn2, Qt::LeftButton);
    return corrio;
}
