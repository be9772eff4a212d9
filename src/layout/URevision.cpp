#include "layout/URevision.h"

#include "plataforma/Dialogos.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/Mensajes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

TFRevision::TFRevision(const QVector<Hallazgo>& hallazgos, QWidget* padre)
    : QDialog(padre), m_hallazgos(hallazgos)
{
    setObjectName(QStringLiteral("TFRevision"));
    setWindowTitle(QStringLiteral("Revisión del archivo"));
    resize(860, 420);
    Label1 = new QLabel(
        hallazgos.size() == 1
            ? QStringLiteral("La revisión encontró 1 observación que puede hacer que el archivo "
                             "sea rechazado.")
            : QStringLiteral("La revisión encontró %1 observaciones que pueden hacer que el "
                             "archivo sea rechazado.")
                  .arg(hallazgos.size()),
        this);
    Label1->setWordWrap(true);
    Tabla = new QTableWidget(int(hallazgos.size()), 4, this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setHorizontalHeaderLabels({QStringLiteral("Línea"), QStringLiteral("Empleado"),
                                      QStringLiteral("Campo"), QStringLiteral("Mensaje")});
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->verticalHeader()->hide();
    for (int i = 0; i < hallazgos.size(); ++i) {
        const Hallazgo& h = hallazgos[i];
        auto* linea = new QTableWidgetItem;
        linea->setData(Qt::DisplayRole, h.linea); // sorts as a number
        QString empleado = h.curp;
        if (!h.numEmp.isEmpty())
            empleado += (empleado.isEmpty() ? QString() : QStringLiteral(" ")) +
                        QStringLiteral("(") + h.numEmp + QStringLiteral(")");
        auto* campo = new QTableWidgetItem(h.columna);
        campo->setToolTip(h.clave);
        auto* mensaje = new QTableWidgetItem(h.mensaje);
        mensaje->setToolTip(h.mensaje);
        Tabla->setItem(i, 0, linea);
        Tabla->setItem(i, 1, new QTableWidgetItem(empleado));
        Tabla->setItem(i, 2, campo);
        Tabla->setItem(i, 3, mensaje);
    }
    Tabla->setSortingEnabled(true);
    Tabla->sortByColumn(0, Qt::AscendingOrder);
    Tabla->resizeColumnsToContents();
    Tabla->horizontalHeader()->setStretchLastSection(true);

    BGuardar = new QPushButton(QStringLiteral("Guardar lista..."), this);
    BEscribir = new QPushButton(QStringLiteral("Escribir de todos modos"), this);
    BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BCancelar->setDefault(true);
    connect(BGuardar, &QPushButton::clicked, this, &TFRevision::GuardarLista);
    connect(BEscribir, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addWidget(BGuardar);
    botones->addStretch();
    botones->addWidget(BEscribir);
    botones->addWidget(BCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(Tabla);
    todo->addLayout(botones);
}

namespace
{
bool g_prueba = false;
bool g_siguienteReal = false;
int g_mostrados = 0;
} // namespace

void TFRevision::ModoPrueba(bool activo)
{
    g_prueba = activo;
    g_siguienteReal = false;
    g_mostrados = 0;
}

void TFRevision::MostrarSiguienteReal()
{
    g_siguienteReal = true;
}

int TFRevision::Mostrados()
{
    return g_mostrados;
}

bool TFRevision::Confirmar(const QVector<Hallazgo>& hallazgos, QWidget* padre)
{
    ++g_mostrados;
    if (g_prueba && !g_siguienteReal) return true;
    g_siguienteReal = false;
    TFRevision dialogo(hallazgos, padre);
    return dialogo.exec() == QDialog::Accepted;
}

void TFRevision::GuardarLista()
{
    const QString ruta =
        Dialogos::GuardarArchivo(QStringLiteral("Archivo CSV|*.csv"), QStringLiteral("csv"), this);
    if (ruta.isEmpty()) return;
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(HallazgosCsv(m_hallazgos)) < 0 ||
        !archivo.commit()) {
        Mensajes::MostrarError(QStringLiteral("No se pudo guardar la lista en %1: %2")
                                   .arg(ruta, archivo.errorString()),
                               this);
        return;
    }
}
