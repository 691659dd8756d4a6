10 DIM F$(3): FOR I=1 TO 3: READ T$, F$(I): NEXT I
20 DATA "The first game",GAMEONE,"The second", gametwo, "Leave", SYSTEM
30 INPUT K: F$=F$(K): CHAIN F$
40 S$="OVER" + "LAY ": CHAIN MERGE S$, 100, ALL
50 DEFSTR N: N="names.dat": OPEN N FOR INPUT AS 1
60 LINE INPUT "Name? ";P$: RUN P$
70 R$="GAMEONE": R$="GAMETWO": RUN R$ '"a remark"
