<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="Milestones">
<meta name="report-description" content="The start and finish milestones of the schedule in order of early start.">
<title>{{project_title}} - Milestones</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>Milestones</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
{{TABLE:x-activity-table=columns[id, description, early-start, early-finish], sort-by early-start, filter[type, equals, milestone]}}
</body>
</html>
