/*
 * Lists the register of written layout files and checks a file on disk against a chosen entry.
 * Cargar reads the register into m_archivos, which the table model reads by reference, and then
 * resets the model; BComprobarClick maps the selected row back to its entry through the same
 * model. The vector and the model must therefore change together, with Cargar as the one place
 * that does it.
 */
#include "catalogos/UArchivos.h"

#include "app/Udm.h"
#include "controles/Dialogos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Read-only table over a vector it does not own. The rows run opposite to the vector, so code that
// holds a row number must go through De and never index the vector itself.
class ModeloArchivos : public QAbstractTableModel
{
public:
    ModeloArchivos(const QVector<ArchivoEnviado>& archivos, QObject* padre)
        : QAbstractTableModel(padre), m_archivos(archivos)
    {
    }
    // To be called once the vector has new contents. The reset makes the view ask for everything
    // again and drops its selection, which is why Cargar selects a row afterwards.
    void Recargar()
    {
        beginResetModel();
        endResetModel();
    }
    // Newest first.
    const ArchivoEnviado& De(int fila) const { return m_archivos[m_archivos.size() - 1 - fila]; }
    int rowCount(const QModelIndex& padre) const override
    {
        // A flat table has no children, so a valid parent gets zero rows; otherwise views would
        // treat cells as branches.
        return padre.isValid() ? 0 : int(m_archivos.size());
    }
    int columnCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (!i.isValid()) return {};
        // With 5 entries, row 0 is element 4 and row 4 is element 0, so the vector's last element
        // is shown on top.
        const ArchivoEnviado& a = De(i.row());
        // Period, record count and amount line up on the right, as numbers.
        if (rol == Qt::TextAlignmentRole)
            return i.column() == 3 || i.column() == 5 || i.column() == 6
                       ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant();
        // The cell shows just the name; the full path appears as its tool tip.
        if (rol == Qt::ToolTipRole && i.column() == 8) return a.ruta;
        if (rol != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0:
            return a.fecha;
        case 1:
            return a.quien;
        case 2:
            return a.tipo;
        case 3:
            // The period is optional, and an entry without one leaves the cell blank.
            return a.periodo ? QString::number(*a.periodo) : QString();
        case 4:
            return a.opciones;
        case 5:
            return QString::number(a.registros);
        case 6:
            return RegistroArchivos::PesosVentana(a.centavos);
        case 7:
            return a.sha256;
        default:
            return a.nombre;
        }
    }
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        // The order must follow the cases in data(), and the number of titles must match the 9 in
        // columnCount, since seccion indexes this array unchecked.
        static const char* const titulos[] = {"Fecha",   "Quién",    "Archivo",
                                              "Periodo", "Opciones", "Registros",
                                              "Importe", "SHA-256",  "Nombre"};
        return QString::fromUtf8(titulos[seccion]);
    }

private:
    const QVector<ArchivoEnviado>& m_archivos;
};

TFArchivos::TFArchivos(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FArchivos"));
    setWindowTitle(QStringLiteral("Archivos generados"));
    resize(1000, 420);
    Label1 = new QLabel(QStringLiteral("Los archivos de layout escritos, del más reciente al más "
                                       "antiguo. «Comprobar archivo...» dice si un archivo es "
                                       "el que se generó en el renglón elegido."),
                        this);
    Label1->setWordWrap(true);
    // The model is bound to the vector while it is still empty. Cargar assigns into that same
    // object, so the reference stays good.
    m_modelo = new ModeloArchivos(m_archivos, this);
    Tabla = new QTableView(this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setModel(m_modelo);
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    Tabla->verticalHeader()->hide();
    Tabla->horizontalHeader()->setStretchLastSection(true);
    Tabla->setColumnWidth(0, 140);
    Tabla->setColumnWidth(4, 200);
    Tabla->setColumnWidth(7, 160);
    BComprobar = new QPushButton(QStringLiteral("Comprobar archivo..."), this);
    BComprobar->setObjectName(QStringLiteral("BComprobar"));
    BCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    BCerrar->setObjectName(QStringLiteral("BCerrar"));
    ConectarManejador(BComprobar, &QPushButton::clicked, this, &TFArchivos::BComprobarClick);
    connect(BCerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addWidget(BComprobar);
    botones->addStretch();
    botones->addWidget(BCerrar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(Tabla);
    todo->addLayout(botones);
}

// Order matters: the vector is replaced, the model is reset, and only then can row 0 be selected.
// An empty register leaves nothing selected and the check button disabled.
void TFArchivos::Cargar()
{
    m_archivos = RegistroArchivos::Listar(*dm->Conector);
    m_modelo->Recargar();
    if (!m_archivos.isEmpty()) Tabla->selectRow(0);
    BComprobar->setEnabled(!m_archivos.isEmpty());
}

void TFArchivos::Abrir()
{
    Cargar();
    exec();
}

void TFArchivos::BComprobarClick()
{
    // The button being enabled does not guarantee a selection: Ctrl+click on the selected row
    // clears it.
    const QModelIndexList filas = Tabla->selectionModel()->selectedRows();
    if (filas.isEmpty()) {
        Mensajes::MostrarError(QStringLiteral("Elija en la lista el archivo que va a comprobar."),
                               this);
        return;
    }
    // This refers into m_archivos, so the list must not be reloaded until Coincide has used it.
    const ArchivoEnviado& a = m_modelo->De(filas.first().row());
    const QString ruta =
        Dialogos::AbrirArchivo(QStringLiteral("layouts"), QStringLiteral("Archivo de texto|*.txt"),
                               QStringLiteral("txt"), this);
    if (ruta.isEmpty()) return;
    QString mensaje;
    // The text comes from Coincide in both cases; its result decides only which kind of box shows
    // it.
    if (RegistroArchivos::Coincide(a, ruta, &mensaje))
        Mensajes::MostrarInformacion(mensaje, this);
    else
        Mensajes::MostrarError(mensaje, this);
}
