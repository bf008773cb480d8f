<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="Critical Activities">
<meta name="report-description" content="The activities on the critical path that are not yet complete, in order of early start, with their notes.">
<title>{{project_title}} - Critical Activities</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>Critical Activities</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
{{TABLE:x-activity-table=columns[id, description, early-start, early-finish, total-float], sort-by early-start, filter[is-critical], show-notes}}
</body>
</html>
