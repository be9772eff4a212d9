-- Store of the payroll office. Declared types tell the data layer how to show a column;
-- storage stays TEXT for texts and dates, INTEGER for whole numbers and yes/no, REAL for amounts.
PRAGMA application_id = 1447121236;

CREATE TABLE Empleados (
    IdEmpleado INTEGER PRIMARY KEY AUTOINCREMENT,
    NumEmp TEXT COLLATE NOCASE,
    Nombres VARCHAR(40),
    Apaterno VARCHAR(40),
    Amaterno VARCHAR(40),
    Rfc VARCHAR(13),
    Curp VARCHAR(18) COLLATE NOCASE,
    Curp_2 TEXT COLLATE NOCASE,
    NSS VARCHAR(11),
    Cve_ramo VARCHAR(20),
    Cve_Pagaduria TEXT,
    Fecha_nac DATE,
    Entidad_Nac INTEGER,
    Sexo TEXT,
    EdoCivil INTEGER,
    Domicilio VARCHAR(60),
    Colonia VARCHAR(30),
    Poblacion VARCHAR(30),
    CodPos VARCHAR(5),
    Entidad INTEGER,
    Nombramiento INTEGER,
    RegAfore INTEGER,
    FechaIngreso DATE,
    FechaCot DATE,
    CredFov INTEGER,
    DiasCot TEXT,
    DiasInc TEXT,
    DiasAus TEXT,
    SueldoBasCot REAL,
    SueldoRCV REAL,
    SueldoViv REAL,
    AhorroSol INTEGER,
    ImpAhoSol REAL,
    Elegido BOOLEAN NOT NULL DEFAULT 0,
    FechaBaja DATE,
    MotivoBaja INTEGER
);
CREATE INDEX Empleados_NumEmp ON Empleados (NumEmp);
CREATE INDEX Empleados_Curp ON Empleados (Curp);
CREATE INDEX Empleados_Curp_2 ON Empleados (Curp_2);

CREATE TABLE Bimestres (
    IdBimestre INTEGER PRIMARY KEY AUTOINCREMENT,
    Anio SMALLINT,
    Bimestre TINYINT,
    Fecha_elab DATETIME,
    Observaciones VARCHAR(255)
);

CREATE TABLE BimestresExt (
    IdBimestre INTEGER PRIMARY KEY AUTOINCREMENT,
    Anio SMALLINT,
    Bimestre TINYINT,
    Fecha_elab DATETIME,
    Observaciones VARCHAR(255)
);

CREATE TABLE EmpleadosBim (
    IdBimestre INTEGER,
    NumEmp TEXT COLLATE NOCASE,
    Ahorro_ST REAL,
    CURP TEXT
);
CREATE INDEX EmpleadosBim_IdBimestre ON EmpleadosBim (IdBimestre);

CREATE TABLE EmpleadosBimExt (
    IdBimestre INTEGER,
    NumEmp TEXT COLLATE NOCASE,
    DiasCot TEXT,
    DiasInc TEXT,
    DiasAus TEXT,
    SueldoBas REAL,
    PagosFijos REAL,
    AhorroSol TEXT,
    ImporteSol REAL,
    Vivienda REAL
);
CREATE INDEX EmpleadosBimExt_IdBimestre ON EmpleadosBimExt (IdBimestre);

CREATE TABLE encabezado (
    TipoEnOr TEXT,
    ClaveEntOr TEXT,
    TipoEntDes TEXT,
    ClaveEntDes TEXT,
    RFCDep TEXT,
    IdCenPagSAR TEXT,
    NomDep VARCHAR(130),
    ClaveRamo TEXT,
    TelDep TEXT,
    ColoniaDep VARCHAR(25),
    MunicipioDep VARCHAR(25),
    ClavePag TEXT,
    CodPos TEXT,
    Entidad VARCHAR(23),
    CalleDep VARCHAR(40),
    Cve_entidad VARCHAR(3),
    TipoPago TEXT
);

CREATE TABLE Usuarios (
    ide INTEGER PRIMARY KEY AUTOINCREMENT,
    Usuario TEXT COLLATE NOCASE,
    pass TEXT
);
CREATE INDEX Usuarios_Usuario ON Usuarios (Usuario);

-- Failed sign-ins of each user name, as the program folds its case: how many in a row and
-- when the last was (milliseconds since 1970, UTC). A sign-in of the name clears its row.
CREATE TABLE AccesosFallidos (
    Usuario TEXT PRIMARY KEY,
    Fallos INTEGER NOT NULL,
    Ultimo INTEGER NOT NULL
);

CREATE VIEW siri AS
    SELECT IdEmpleado, Rfc, Curp, NSS, Apaterno, Amaterno, Nombres, Fecha_nac, Sexo,
           FechaIngreso, FechaBaja, MotivoBaja, Elegido
    FROM Empleados;

-- The employee lists' text search: trigrams of each employee's number and full name (as
-- the lists show it), case folded and without accents. Each text ends in two U+0001, so that
-- every piece of one or two characters begins some trigram. Kept by the triggers; the last
-- two statements fill it for a store made before it (see Almacen::Abrir). sin_acentos(x)
-- stands for x with its accented letters replaced by their base letters, written out in core
-- SQL when the schema is read (Almacen::Esquema), so that any program may write Empleados.
CREATE VIRTUAL TABLE EmpleadosBusqueda USING fts5(
    Clave, Nombre, tokenize = 'trigram', content = '', columnsize = 0);

CREATE TRIGGER EmpleadosBusqueda_alta AFTER INSERT ON Empleados BEGIN
    INSERT INTO EmpleadosBusqueda (rowid, Clave, Nombre) VALUES (new.IdEmpleado,
        sin_acentos(ifnull(new.NumEmp, '')) || char(1, 1),
        sin_acentos(trim(ifnull(new.Nombres, '')) || ' ' || ifnull(new.Apaterno, '') || ' ' ||
            ifnull(new.Amaterno, '')) || char(1, 1));
END;

CREATE TRIGGER EmpleadosBusqueda_baja AFTER DELETE ON Empleados BEGIN
    INSERT INTO EmpleadosBusqueda (EmpleadosBusqueda, rowid, Clave, Nombre) VALUES ('delete',
        old.IdEmpleado, sin_acentos(ifnull(old.NumEmp, '')) || char(1, 1),
        sin_acentos(trim(ifnull(old.Nombres, '')) || ' ' || ifnull(old.Apaterno, '') || ' ' ||
            ifnull(old.Amaterno, '')) || char(1, 1));
END;

-- Only a change of the indexed texts rewrites the employee's entry.
CREATE TRIGGER EmpleadosBusqueda_cambio
AFTER UPDATE OF IdEmpleado, NumEmp, Nombres, Apaterno, Amaterno ON Empleados
WHEN old.IdEmpleado IS NOT new.IdEmpleado OR old.NumEmp IS NOT new.NumEmp COLLATE BINARY
    OR old.Nombres IS NOT new.Nombres OR old.Apaterno IS NOT new.Apaterno
    OR old.Amaterno IS NOT new.Amaterno
BEGIN
    INSERT INTO EmpleadosBusqueda (EmpleadosBusqueda, rowid, Clave, Nombre) VALUES ('delete',
        old.IdEmpleado, sin_acentos(ifnull(old.NumEmp, '')) || char(1, 1),
        sin_acentos(trim(ifnull(old.Nombres, '')) || ' ' || ifnull(old.Apaterno, '') || ' ' ||
            ifnull(old.Amaterno, '')) || char(1, 1));
    INSERT INTO EmpleadosBusqueda (rowid, Clave, Nombre) VALUES (new.IdEmpleado,
        sin_acentos(ifnull(new.NumEmp, '')) || char(1, 1),
        sin_acentos(trim(ifnull(new.Nombres, '')) || ' ' || ifnull(new.Apaterno, '') || ' ' ||
            ifnull(new.Amaterno, '')) || char(1, 1));
END;

INSERT INTO EmpleadosBusqueda (rowid, Clave, Nombre)
    SELECT IdEmpleado, sin_acentos(ifnull(NumEmp, '')) || char(1, 1),
           sin_acentos(trim(ifnull(Nombres, '')) || ' ' || ifnull(Apaterno, '') || ' ' ||
               ifnull(Amaterno, '')) || char(1, 1)
    FROM Empleados;
INSERT INTO EmpleadosBusqueda (EmpleadosBusqueda) VALUES ('optimize');
