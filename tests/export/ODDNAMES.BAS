10 OPEN "A<&Å".TXT" FOR INPUT AS 1
20 PRINT "<b>&amp;</b> 'quoted' ÅÇƒŸ "
30 LET ÅX=1:PRINT ÅX
40 IF A$="<&>" THEN 10 ELSE 30
50 REM </div><script>alert(1)</script> 
60 DIM NÅ(3)
