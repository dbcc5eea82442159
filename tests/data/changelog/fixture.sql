-- Two projects with versions and to-dos for the changelog tests. One
-- statement per line; texts are written in their stored form ("'" as
-- "$SQ$"). Times are Unix seconds (local wall-clock time counted as UTC).
INSERT INTO projects(id,name,title,edition,type,version) VALUES(1,'Demo','Demo & Co <Tools>','Pro','Tool','1.1');
INSERT INTO projects(id,name,title,edition,type,version) VALUES(2,'Other','Other product','','','1.0');
INSERT INTO versions(id,projectid,version,publishtime,state,description) VALUES(1,1,'1.0',1709289000,0,'First release');
INSERT INTO versions(id,projectid,version,publishtime,state,description) VALUES(2,1,'1.1',1735599900,0,'Second release');
INSERT INTO versions(id,projectid,version,publishtime,state,description) VALUES(3,1,'1.1',1736928000,1,'Same text, later row');
INSERT INTO versions(id,projectid,version,publishtime,state,description) VALUES(4,2,'1.0',1700481600,0,'Other project');
INSERT INTO versions(id,projectid,version,publishtime,state,description) VALUES(5,1,'v2.0',1719705600,5,'Planned');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(1,1,1707556500,1709289000,2,2,'Editor',0,0,'Crash on save','#00000001','Ann','Bob',100,'1.0','Saving a file crashed','Fixed a crash when saving');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(2,1,1707556500,1709289000,2,2,'UI',1,0,'Toolbar','#00000002','Ann','Cid',100,'1.0','New toolbar with %ID%','');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(3,1,1707556500,0,2,2,'',1,-1,'Secret','#00000003','','',100,'1.0','','Private entry');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(4,1,1735497907,1735599900,2,1,'Core',2,0,'Don$SQ$t lose <data> & "quotes"','#00000004','Bob','Ann',100,'1.1','','');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(5,1,1735497907,1735599900,3,1,'Core',0,0,'Umlauts','#00000005','Bob','Ann',100,'1.1','','Größe: 5 € – naïve “test”');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(6,1,1735497907,1735599900,2,1,'Core',7,0,'Unknown type','#00000006','Bob','Ann',100,'1.1','','Type beyond the list');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(7,1,1707556500,0,0,2,'',0,0,'Old item','','','',0,'0.9','','Entry of a version without a row');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(8,1,1707556500,0,0,2,'',1,0,'Lower case','','','',0,'v2.0','','Planned feature');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(9,1,1707556500,0,0,2,'',1,0,'Upper case','','','',0,'V2.0','','Never listed');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(10,1,1707556500,0,0,2,'',0,0,'No version','','','',0,'','','Not in a changelog');
INSERT INTO todo(id,projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) VALUES(11,2,1707556500,0,2,2,'',0,0,'Other project','','','',0,'1.0','','Belongs to another project');
