-- The rows every new database starts with.
INSERT INTO TBALAPDEV (DEV, DEVMEGN) VALUES ('HUF', 'Magyar forint');
INSERT INTO TBPARAM (KULCS, SERTEK) VALUES ('eTERMEKARDEV', 'HUF');
