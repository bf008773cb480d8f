<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="Project Summary">
<meta name="report-description" content="The project's dates, calendar, progress, crew days and costs, with the result of the last CPM check.">
<title>{{project_title}} - Project Summary</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>Project Summary</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
<table width="100%" border="0" cellspacing="2" cellpadding="1">
<tr><td><b>Project start</b></td><td>{{project_start}}</td><td><b>Project finish</b></td><td>{{project_finish}}</td></tr>
<tr><td><b>Calendar</b></td><td>{{calendar}}</td><td><b>Base units</b></td><td>{{base_units}}</td></tr>
<tr><td><b>Calendar days</b></td><td>{{calendar_days_total}} ({{calendar_days_remaining}} remaining)</td><td><b>Work days</b></td><td>{{work_days_total}} ({{work_days_remaining}} remaining)</td></tr>
<tr><td><b>Percent complete</b></td><td>{{percent_complete}}%</td><td><b>Activities</b></td><td>{{number_of_activities}}</td></tr>
<tr><td><b>In progress</b></td><td>{{activities_in_progress}}</td><td><b>Completed</b></td><td>{{activities_completed}} ({{activities_completed_percent}}%)</td></tr>
<tr><td><b>Remaining</b></td><td>{{activities_remaining}}</td><td><b>Crew days</b></td><td>{{crew_days_total}} ({{crew_days_remaining}} remaining)</td></tr>
<tr><td><b>Budgeted</b></td><td>{{budgeted_total}}</td><td><b>Billed</b></td><td>{{billed_total}} ({{billed_total_percent}}%)</td></tr>
<tr><td><b>Cost to complete</b></td><td>{{cost_to_complete}}</td><td><b>Total cost</b></td><td>{{cost_total}}</td></tr>
<tr><td><b>CPM check</b></td><td>{{cpm_checker_result}}</td><td><b>Checked</b></td><td>{{cpm_checker_run_date}}</td></tr>
</table>
</body>
</html>
