-- The load register and its change journal.
-- Cargas: one row per real load, written with its first group and brought up to date with each
-- group it commits, so that a load killed part-way is listed with what it kept. Estado is
-- 'completa', 'detenida' (an error stopped it, or it was killed) or 'deshecha'. Campos names
-- the fields a load sets (of Empleados) or fills (of the rows it inserts), blank-separated;
-- Diario the last Numero of CargasEmpleados before the load's first, where undo starts
-- reading it.
CREATE TABLE Cargas (
    IdCarga INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha TEXT NOT NULL,
    Quien TEXT,
    Orden TEXT NOT NULL,
    Periodo INTEGER,
    Libro TEXT,
    Sha256 TEXT,
    Hoja TEXT,
    Campos TEXT,
    Diario INTEGER,
    Leidas INTEGER NOT NULL DEFAULT 0,
    Guardadas INTEGER NOT NULL DEFAULT 0,
    Faltantes INTEGER NOT NULL DEFAULT 0,
    Estado TEXT NOT NULL,
    Mensaje TEXT,
    Deshecha TEXT,
    Deshizo TEXT
);

-- The lines of a load's rows that named nobody, in the order it found them, and why.
CREATE TABLE CargasFaltantes (
    IdCarga INTEGER NOT NULL,
    Numero INTEGER NOT NULL,
    Linea TEXT,
    Motivo TEXT
);
CREATE INDEX CargasFaltantes_IdCarga ON CargasFaltantes (IdCarga);

-- The rows a load inserted, as runs of consecutive rowids of one table, with a sum of their
-- values as the load left them (how undo tells a later change).
CREATE TABLE CargasFilas (
    IdCarga INTEGER NOT NULL,
    Tabla TEXT NOT NULL,
    Desde INTEGER NOT NULL,
    Hasta INTEGER NOT NULL,
    Huella TEXT NOT NULL
);
CREATE INDEX CargasFilas_IdCarga ON CargasFilas (IdCarga);

-- Each update of an employee by a load that changes it, in the order made: the fields it
-- changes as they were before (Antes_) and as it left them (Despues_), the others null, and
-- in Cambios the bits of the fields it changes (DiarioCargas::Bit).
-- Declared as in Empleados, so that a value stored here reads back as the same value there.
CREATE TABLE CargasEmpleados (
    Numero INTEGER PRIMARY KEY,
    IdCarga INTEGER NOT NULL,
    IdEmpleado INTEGER NOT NULL,
    Cambios INTEGER NOT NULL,
    Antes_Fecha_nac DATE,
    Despues_Fecha_nac DATE,
    Antes_Entidad_Nac INTEGER,
    Despues_Entidad_Nac INTEGER,
    Antes_EdoCivil INTEGER,
    Despues_EdoCivil INTEGER,
    Antes_Sexo TEXT,
    Despues_Sexo TEXT,
    Antes_Domicilio VARCHAR(60),
    Despues_Domicilio VARCHAR(60),
    Antes_Colonia VARCHAR(30),
    Despues_Colonia VARCHAR(30),
    Antes_Poblacion VARCHAR(30),
    Despues_Poblacion VARCHAR(30),
    Antes_CodPos VARCHAR(5),
    Despues_CodPos VARCHAR(5),
    Antes_Entidad INTEGER,
    Despues_Entidad INTEGER,
    Antes_Nombramiento INTEGER,
    Despues_Nombramiento INTEGER,
    Antes_RegAfore INTEGER,
    Despues_RegAfore INTEGER,
    Antes_FechaIngreso DATE,
    Despues_FechaIngreso DATE,
    Antes_FechaCot DATE,
    Despues_FechaCot DATE,
    Antes_CredFov INTEGER,
    Despues_CredFov INTEGER,
    Antes_DiasCot TEXT,
    Despues_DiasCot TEXT,
    Antes_DiasInc TEXT,
    Despues_DiasInc TEXT,
    Antes_DiasAus TEXT,
    Despues_DiasAus TEXT,
    Antes_SueldoBasCot REAL,
    Despues_SueldoBasCot REAL,
    Antes_SueldoRCV REAL,
    Despues_SueldoRCV REAL,
    Antes_SueldoViv REAL,
    Despues_SueldoViv REAL,
    Antes_AhorroSol INTEGER,
    Despues_AhorroSol INTEGER,
    Antes_ImpAhoSol REAL,
    Despues_ImpAhoSol REAL,
    Antes_Elegido BOOLEAN,
    Despues_Elegido BOOLEAN,
    Antes_FechaBaja DATE,
    Despues_FechaBaja DATE,
    Antes_MotivoBaja INTEGER,
    Despues_MotivoBaja INTEGER
);

-- The employee search's index again, the same trigrams, now with the sizes of its entries: a
-- contentless index without them cannot be read whole, and Python's iterdump() reads every
-- table whole. The triggers that keep it stay as they are.
DROP TABLE IF EXISTS EmpleadosBusqueda;
CREATE VIRTUAL TABLE EmpleadosBusqueda USING fts5(
    Clave, Nombre, tokenize = 'trigram', content = '');
INSERT INTO EmpleadosBusqueda (rowid, Clave, Nombre)
    SELECT IdEmpleado, sin_acentos(ifnull(NumEmp, '')) || char(1, 1),
           sin_acentos(trim(ifnull(Nombres, '')) || ' ' || ifnull(Apaterno, '') || ' ' ||
               ifnull(Amaterno, '')) || char(1, 1)
    FROM Empleados;
INSERT INTO EmpleadosBusqueda (EmpleadosBusqueda) VALUES ('optimize');
